// zf_design_mode.h - what a scene host at design time gets from this
// library: the design popup and its commands (adding, deleting, loading,
// hiding, copying and pasting objects, editing styles and the tab order,
// the grid switches), and the tab-order editor.
//
// Copy and paste go through a text of the process (CopyBuffer), in the
// text form of the form stream, not through the platform's clipboard. A
// copied text or a file that is damaged, or names a class that is not
// registered, is refused with a message and changes nothing.
//
// [SECTION] The design mode
// [SECTION] The menu commands
// [SECTION] The tab-order editor
// [SECTION] Messages
#pragma once

#include "framework/forms.h"
#include "framework/menus.h"
#include "framework/text.h"

#include <functional>
#include <string>

class TzfCustomScene;
class TzfHudButton;
class TzfHudListBox;
class TzfHudWindow;
class TzfScene;

// ---------------------------------------------------------------- [SECTION] The design mode

// Installs the design mode into the scene hosts (AOn), or takes it out.
void InstallZfDesignMode(bool AOn);

// ---------------------------------------------------------------- [SECTION] The menu commands
//
// Each acts on the host it is given, as the design popup's items call
// them; the popup's items call them with themselves as AItem.

// Builds the design popup afresh, stores the cursor's screen position as
// the host's DesignInsertPoint and pops the menu up there. Nothing when the
// host's DesignPopupEnabled is off.
void OpenDesignPopup(TzfCustomScene& AHost);

// "Add <item class>": an object of the selection's item class.
void doDesignPopupAddItem(TzfCustomScene& AHost);
// "Add object" > category > class: "Tzf" and the caption.
void doDesignPopupAdd(TzfCustomScene& AHost, TMenuItem& AItem);
// Frees the selection (never the root); its visual parent, else the root,
// becomes the selection.
void doDesignPopupDel(TzfCustomScene& AHost);
// Asks for a design file and puts the object it holds under the selection
// (or the root).
void doDesignPopupLoadFromFile(TzfCustomScene& AHost);
// Inverts the selection's DesignHide (never the root's).
void doDesignPopupDesignHide(TzfCustomScene& AHost);
// Copies the selected control's default style into the scene's style sheet
// (making the sheet when there is none) and hands it to the designer.
void doDesignPopupEditStyle(TzfCustomScene& AHost);
// The same with a style of the control's own name.
void doDesignPopupCreateStyle(TzfCustomScene& AHost);
// Opens the tab-order editor on the selection's siblings.
void doDesignPopupTabOrder(TzfCustomScene& AHost);
// "Bring to front" / "Send to back", by the item's caption.
void doDesignPopupReorder(TzfCustomScene& AHost, TMenuItem& AItem);
// The selection's text form becomes CopyBuffer.
void doDesignPopupCopy(TzfCustomScene& AHost);
// A new object from CopyBuffer under the selection (or the root).
void doDesignPopupPaste(TzfCustomScene& AHost);
// The grid items, by Tag: 1 show grid, 2 snap to grid, 3 snap to lines,
// 4 snapping off; then the whole client area is redrawn.
void doDesignPopupGrid(TzfCustomScene& AHost, TMenuItem& AItem);

// The last copied object in the text form of the form stream, shared by
// every host of the process; empty until something is copied.
std::string& CopyBuffer();

// ---------------------------------------------------------------- [SECTION] The tab-order editor

// A borderless 400 x 300 form, centred on the screen and owned by the
// application, whose transparent scene holds a HUD window with the
// selection's siblings in tab order and "Up" and "Down" buttons that move
// the chosen one. Made by doDesignPopupTabOrder, shown modally, freed.
class TzfTabOrderEditor {
public:
    // AHost's selection must have a visual parent.
    explicit TzfTabOrderEditor(TzfCustomScene& AHost);
    ~TzfTabOrderEditor();
    TzfTabOrderEditor(const TzfTabOrderEditor&) = delete;
    TzfTabOrderEditor& operator=(const TzfTabOrderEditor&) = delete;

    TForm* Form() const { return FForm; }
    TzfScene* Scene() const { return FScene; }
    TzfHudWindow* Window() const { return FWindow; }
    TzfHudButton* UpButton() const { return FUp; }
    TzfHudButton* DownButton() const { return FDown; }
    TzfHudListBox* List() const { return FList; }

    // Refills AList with the selection's stored siblings in tab order (the
    // parts of a style are left out), each item showing the component's
    // name (its class name when unnamed) and holding the control in
    // LinkObject; the control chosen before stays chosen.
    void doDesignTabOrderRebuildList(TzfHudListBox& AList);
    // "Up" moves the chosen control before the listed one above it in the
    // tab order, "Down" after the one below; the list is rebuilt.
    void doDesignTabOrderBtnClick(TObject* ASender);

    // The editor open right now (while doDesignPopupTabOrder shows it).
    static TzfTabOrderEditor* Active();

private:
    TzfCustomScene& FHost;
    TForm* FForm = nullptr;
    TzfScene* FScene = nullptr;
    TzfHudWindow* FWindow = nullptr;
    TzfHudButton* FUp = nullptr;
    TzfHudButton* FDown = nullptr;
    TzfHudListBox* FList = nullptr;
};

// How doDesignPopupTabOrder shows the editor: modally by default. Tests
// without windows put a function in its place (nullptr restores it) that
// drives the editor and returns the modal result.
using TzfTabOrderShowFunction = std::function<TModalResult(TzfTabOrderEditor&)>;
void SetTabOrderShowFunction(TzfTabOrderShowFunction AFunction);

// ---------------------------------------------------------------- [SECTION] Messages

// Where the design-time tools' refusals and failures go (a damaged design
// file, a copied text that cannot be read, a picture that could not be
// saved): the application's message box with the warning icon by default;
// tests put a recorder in its place (nullptr restores it).
using TzfDesignMessageFunction = std::function<void(const WideString& AText)>;
void SetDesignMessageFunction(TzfDesignMessageFunction AFunction);
void ShowDesignMessage(const WideString& AText);
