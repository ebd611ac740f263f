// actions.h - actions, action lists and the links through which controls
// follow an action, and the image list that action lists show images from.
//
// An action is a component holding a command's caption, enabled and visible
// states, hint, image index and handler. Controls that follow it hold a link
// (TBasicActionLink); the action tells every link of each change, and a link
// passes a property on to its client only while the client still shows the
// action's value (the Is...Linked tests), so a client changed by hand keeps
// its own value.
//
// [SECTION] Image list
// [SECTION] Actions and links
// [SECTION] Action lists
// [SECTION] Registration
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/graphics.h"
#include "framework/text.h"

#include <cstdint>
#include <memory>
#include <vector>

class TBasicAction;
class TCustomActionList;

// ---------------------------------------------------------------- [SECTION] Image list

// The platform's image list behind TCustomImageList: a Windows HIMAGELIST
// (ImageList_Create, ImageList_AddMasked) in the Windows tree, a list that
// only counts natively.
class TPlatformImageList {
public:
    virtual ~TPlatformImageList() = default;
    // Drops every image and makes the list hold images of this size.
    virtual void Reset(std::int32_t AWidth, std::int32_t AHeight) = 0;
    // Adds the bitmap's pixels with AMaskColor (0x00BBGGRR) transparent;
    // false when the platform refused it.
    virtual bool AddMasked(const TBitmap& ABitmap, TColor AMaskColor) = 0;
    virtual int Count() const = 0;
    // The HIMAGELIST on Windows; nullptr natively.
    virtual void* Handle() const = 0;
};
std::unique_ptr<TPlatformImageList> NewPlatformImageList(std::int32_t AWidth, std::int32_t AHeight);

// The framework's image list: images of one size (Width x Height, 16 x 16
// when made) in a platform image list that design tools show.
class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner);
    ~TCustomImageList() override;

    // Published. A new size empties the list (its images have the old one).
    std::int32_t Width() const { return FWidth; }
    void SetWidth(std::int32_t AValue);
    std::int32_t Height() const { return FHeight; }
    void SetHeight(std::int32_t AValue);

    // The platform list's images.
    int Count() const { return FPlatform->Count(); }
    // Empties the platform list.
    void Clear();
    // Adds a bitmap of the list's size, AMaskColor transparent; the index
    // of the new image, -1 when the platform refused it.
    int AddMasked(const TBitmap& ABitmap, TColor AMaskColor);
    void* Handle() const { return FPlatform->Handle(); }

    // The platform list's own images are not streamed: the lists of this
    // program keep and stream their images themselves.

private:
    void SizeChanged();

    std::int32_t FWidth = 16;
    std::int32_t FHeight = 16;
    std::unique_ptr<TPlatformImageList> FPlatform;
};

// ---------------------------------------------------------------- [SECTION] Actions and links

// The link from one client (a control) to one action. The action calls the
// link's setters on each change of its properties, then Change, which
// fires OnChange with the action.
class TBasicActionLink : public TObject {
public:
    explicit TBasicActionLink(TObject* AClient);
    // Leaves the action.
    ~TBasicActionLink() override;

    TBasicAction* Action() const { return FAction; }
    // Leaves the old action's list of links and joins the new one's.
    virtual void SetAction(TBasicAction* AValue);
    // The action's Execute; false without an action.
    virtual bool Execute(TComponent* AComponent = nullptr);
    // The action's Update; false without an action.
    virtual bool Update();

    // Told with the action after each change of the action.
    TNotifyEvent OnChange;

    // Whether the client still follows the action's handler; the base
    // answers true, links of real clients compare.
    virtual bool IsOnExecuteLinked();
    virtual void SetOnExecute(const TNotifyEvent& AValue);

protected:
    virtual void AssignClient(TObject* AClient);
    virtual void Change();

private:
    friend class TBasicAction;
    TBasicAction* FAction = nullptr;
};

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* AOwner);
    // Every link loses its action first, so no link reaches into a half
    // freed action; the clients are told through free notification.
    ~TBasicAction() override;

    // Fires OnExecute with the component that asked (nullptr: the action
    // itself as sender); false when there is no handler.
    virtual bool Execute(TComponent* AComponent = nullptr);
    // Fires OnUpdate; false when there is none.
    virtual bool Update();

    // Set the handler through SetOnExecute, so that the clients that ran
    // the old one take the new one.
    TNotifyEvent OnExecute;
    void SetOnExecute(const TNotifyEvent& AValue);
    TNotifyEvent OnUpdate;

    int LinkCount() const { return static_cast<int>(FClients.size()); }
    TBasicActionLink* Links(int AIndex) const { return FClients[static_cast<size_t>(AIndex)]; }
    void RegisterChanges(TBasicActionLink* ALink);
    void UnRegisterChanges(TBasicActionLink* ALink);
    bool HasLink(TBasicActionLink* ALink) const;

protected:
    // Tells every link (its Change) that the action changed.
    virtual void Change();

    // The links, in the order they came.
    std::vector<TBasicActionLink*> FClients;
};

// An action that may belong to an action list.
class TContainedAction : public TBasicAction {
public:
    explicit TContainedAction(TComponent* AOwner);
    // Leaves its list.
    ~TContainedAction() override;

    TCustomActionList* ActionList() const { return FActionList; }
    // Leaves the old list and joins the new one (at its end).
    void SetActionList(TCustomActionList* AValue);
    const WideString& Category() const { return FCategory; }
    void SetCategory(const WideString& AValue);
    // The action's place in its list; -1 without one.
    int Index() const;

    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return FActionList != nullptr; }
    void SetParentComponent(TComponent* AValue) override;

private:
    friend class TCustomActionList;
    TCustomActionList* FActionList = nullptr;
    WideString FCategory;
};

using THintEvent = TEvent<WideString&, bool&>;

// An action with the properties controls take over: each setter first
// passes the new value to the links whose client still shows the old one,
// then stores it and tells every link of the change.
class TCustomAction : public TContainedAction {
public:
    explicit TCustomAction(TComponent* AOwner);

    const WideString& Caption() const { return FCaption; }
    void SetCaption(const WideString& AValue);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    const WideString& Hint() const { return FHint; }
    void SetHint(const WideString& AValue);
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    // -1: no image.
    std::int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(std::int32_t AValue);

    // Lets a handler adjust the hint text shown for a client; the result
    // says whether the hint is shown (true when there is no handler).
    bool DoHint(WideString& AHintStr);
    THintEvent OnHint;

private:
    // The links whose client still shows the old value take the new one
    // (ALinkSetter), then the value is stored and every link told.
    template <class V, class S>
    void SetLinked(V& AField, const V& AValue, S ALinkSetter);

    WideString FCaption;
    WideString FHint;
    std::int32_t FImageIndex = -1;
    bool FEnabled = true;
    bool FVisible = true;
};

class TAction : public TCustomAction {
public:
    explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

// The link of clients that show an action's properties. The four property
// tests of the base hold exactly when the action is a TCustomAction; the
// setters of the base write nothing (a client's link writes).
class TActionLink : public TBasicActionLink {
public:
    using TBasicActionLink::TBasicActionLink;

    virtual bool IsCaptionLinked();
    virtual bool IsEnabledLinked();
    virtual bool IsHintLinked();
    virtual bool IsVisibleLinked();
    virtual void SetCaption(const WideString&) {}
    virtual void SetEnabled(bool) {}
    virtual void SetHint(const WideString&) {}
    virtual void SetVisible(bool) {}
    // Lets the action adjust the hint text; whether to show it.
    virtual bool DoShowHint(WideString& AHintStr);
};

// ---------------------------------------------------------------- [SECTION] Action lists

// Holds actions (not owned: their owner is the form) in order, and the
// image list their ImageIndex refers to.
class TCustomActionList : public TComponent {
public:
    explicit TCustomActionList(TComponent* AOwner);
    // Its actions lose their list.
    ~TCustomActionList() override;

    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TContainedAction* Actions(int AIndex) const { return FActions[static_cast<size_t>(AIndex)]; }
    // Published; dropped when the image list is freed.
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* AValue);

    void GetChildren(const TGetChildProc& AProc, TComponent* ARoot) override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    friend class TContainedAction;
    void AddAction(TContainedAction* AAction);
    void RemoveAction(TContainedAction* AAction);

    std::vector<TContainedAction*> FActions;
    TCustomImageList* FImages = nullptr;
};

class TActionList : public TCustomActionList {
public:
    explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
};

// ---------------------------------------------------------------- [SECTION] Registration

// The image list, the actions and the action lists; after the framework's
// own classes.
void RegisterFrameworkActions(TClassRegistry& ARegistry);
