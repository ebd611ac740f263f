// zf_dsgn_path.cpp - the path designer; see zf_dsgn_path.h.

#include "gui/design/zf_dsgn_path.h"

#include "framework/class_registry.h"
#include "framework/clipboard.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_objects.h"

#include <memory>

TzfPathDataDesigner::TzfPathDataDesigner(TComponent* AOwner) : TForm(AOwner) { InitInheritedComponent(*this); }

// Path text is 8-bit: characters beyond it cannot be part of a path and
// spoil only the part of the text they stand in.
void TzfPathDataDesigner::PathDataChange(TObject*)
{
    if (!previewLayout->Visible()) return;
    std::string text;
    for (const WideChar c : PathData->GetText()) text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    previewPath->Data()->SetPathString(text);
    previewPath->Repaint();
}

// The clipboard's text replaces the whole memo.
void TzfPathDataDesigner::Button1Click(TObject*)
{
    PathData->SelectAll();
    PathData->PasteFromClipboard();
}

void TzfPathDataDesigner::Button2Click(TObject*) { SetModalResult(mrOk); }

void TzfPathDataDesigner::Button3Click(TObject*) { SetModalResult(mrCancel); }

bool zfEditPathData(TzfPathData& APath, TComponent* AOwner)
{
    std::unique_ptr<TzfPathDataDesigner> designer(new TzfPathDataDesigner(AOwner));
    designer->PathData->SetText(APath.Data());
    const bool ok = designer->ShowModal() == mrOk;
    if (ok) APath.SetData(designer->PathData->GetText());
    return ok;
}

void RegisterZfDsgnPath(TClassRegistry& ARegistry)
{
    using D = TzfPathDataDesigner;
    auto c = ARegistry.AddClass<D, TForm>(u"TzfPathDataDesigner");
    c.Field(u"zfScene1", &D::zfScene1);
    c.Field(u"Root1", &D::Root1);
    c.Field(u"labelMemo", &D::labelMemo);
    c.Field(u"previewLayout", &D::previewLayout);
    c.Field(u"Label1", &D::Label1);
    c.Field(u"previewPath", &D::previewPath);
    c.Field(u"Layout2", &D::Layout2);
    c.Field(u"Button1", &D::Button1);
    c.Field(u"Button2", &D::Button2);
    c.Field(u"Button3", &D::Button3);
    c.Field(u"PathData", &D::PathData);
    c.Method(u"PathDataChange", &D::PathDataChange);
    c.Method(u"Button1Click", &D::Button1Click);
    c.Method(u"Button2Click", &D::Button2Click);
    c.Method(u"Button3Click", &D::Button3Click);
}
