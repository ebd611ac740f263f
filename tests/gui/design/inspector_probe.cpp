// inspector_probe.cpp - the inspector's probe components and their
// registration.

#include "tests/gui/design/inspector_probe.h"

// Implements a component that owns a nested part, a font and a brush and can refer to another
// component of its own type, then publishes its members by name in a class registry. The registry
// is given getters and setters; those of the owned objects copy into the existing instance instead
// of replacing it. The buddy is not owned, so SetBuddy and Notification together keep that pointer
// from dangling.
const TEnumInfo& ProbeMoodNames()
{
    static const TEnumInfo info = TEnumInfo::Of<TProbeMood>(
        u"TProbeMood", {FW_ENUM_ENTRY(TProbeMood, pmCalm), FW_ENUM_ENTRY(TProbeMood, pmBusy),
                        FW_ENUM_ENTRY(TProbeMood, pmAngry)});
    return info;
}

// Copies depth and note but not the OnNudge handler. A null source or one of another class fails
// the cast and goes to the base class.
void TProbePart::Assign(TPersistent* ASource)
{
    if (auto* part = dynamic_cast<TProbePart*>(ASource)) {
        FDepth = part->FDepth;
        FNote = part->FNote;
        return;
    }
    TPersistent::Assign(ASource);
}

TProbe::TProbe(TComponent* AOwner)
    : TComponent(AOwner), FPart(std::make_unique<TProbePart>()), FFont(std::make_unique<TzfFont>()),
      FFill(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFF336699u))
{
}

// Withdraws the notification request from a buddy that may outlive this probe.
TProbe::~TProbe() { SetBuddy(nullptr); }

void TProbe::SetBuddy(TProbe* AValue)
{
    if (AValue == FBuddy) return;
    // A probe may be its own buddy; it then requests no notification from itself.
    if (FBuddy && FBuddy != this) FBuddy->RemoveFreeNotification(this);
    FBuddy = AValue;
    if (FBuddy && FBuddy != this) FBuddy->FreeNotification(this);
}

void TProbe::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    // Cleared directly, since SetBuddy would call RemoveFreeNotification on the component being
    // removed.
    if (AOperation == TOperation::opRemove && AComponent == FBuddy) FBuddy = nullptr;
}

void RegisterInspectorProbes(TClassRegistry& ARegistry)
{
    auto part = ARegistry.AddClass<TProbePart, TPersistent>(u"TProbePart");
    part.Property(u"Depth", &TProbePart::Depth, &TProbePart::SetDepth);
    part.Property(u"Note", &TProbePart::Note, &TProbePart::SetNote);
    part.Event(u"OnNudge", &TProbePart::OnNudge);

    using P = TProbe;
    auto probe = ARegistry.AddClass<P, TComponent>(u"TProbe");
    probe.Property(u"Count", &P::Count, &P::SetCount);
    probe.Property(u"Ratio", &P::Ratio, &P::SetRatio);
    probe.Property(u"Caption", &P::Caption, &P::SetCaption);
    probe.Property(u"Mood", &P::Mood, &P::SetMood, ProbeMoodNames());
    probe.Property(u"Enabled", &P::Enabled, &P::SetEnabled);
    probe.Property(u"Corners", &P::Corners, &P::SetCorners, TzfCornerInfo());
    probe.Property(u"Big", &P::Big, &P::SetBig);
    probe.SubObject(u"Part", &P::Part, &P::SetPart);
    probe.SubObject(u"Font", &P::Font, &P::SetFont);
    probe.SubObject(u"Fill", &P::Fill, &P::SetFill);
    // Peer and Buddy setters store the pointer itself, unlike the SubObject setters above, which
    // assign contents.
    probe.Property(u"Peer", &P::Peer, &P::SetPeer);
    probe.Property(u"Buddy", &P::Buddy, &P::SetBuddy);
    probe.ReadOnlyProperty(u"Serial", &P::Serial);
    probe.Event(u"OnPing", &P::OnPing);
}
