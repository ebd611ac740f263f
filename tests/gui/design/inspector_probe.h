// inspector_probe.h - components with a published property of every kind,
// for the inspector's tests and its demo page.
#pragma once

#include "framework/class_registry.h"
#include "gui/core/zf_scene.h"

#include <cstdint>
#include <memory>

enum class TProbeMood : std::uint8_t { pmCalm, pmBusy, pmAngry };
const TEnumInfo& ProbeMoodNames();

// A nested persistent object: its rows open under its holder's row.
class TProbePart : public TPersistent {
public:
    std::int32_t Depth() const { return FDepth; }
    void SetDepth(std::int32_t AValue) { FDepth = AValue; }
    const WideString& Note() const { return FNote; }
    void SetNote(const WideString& AValue) { FNote = AValue; }
    void Assign(TPersistent* ASource) override;
    // An event of a nested object: never listed.
    TNotifyEvent OnNudge;

private:
    std::int32_t FDepth = 0;
    WideString FNote;
};

class TProbe : public TComponent {
public:
    explicit TProbe(TComponent* AOwner);
    ~TProbe() override;

    std::int32_t Count() const { return FCount; }
    void SetCount(std::int32_t AValue) { FCount = AValue; }
    float Ratio() const { return FRatio; }
    void SetRatio(float AValue) { FRatio = AValue; }
    const WideString& Caption() const { return FCaption; }
    void SetCaption(const WideString& AValue) { FCaption = AValue; }
    TProbeMood Mood() const { return FMood; }
    void SetMood(TProbeMood AValue) { FMood = AValue; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue) { FEnabled = AValue; }
    TzfCorners Corners() const { return FCorners; }
    void SetCorners(TzfCorners AValue) { FCorners = AValue; }
    std::int64_t Big() const { return FBig; }
    void SetBig(std::int64_t AValue) { FBig = AValue; }
    TProbePart* Part() const { return FPart.get(); }
    void SetPart(TProbePart* AValue) { FPart->Assign(AValue); }
    TzfFont* Font() const { return FFont.get(); }
    void SetFont(TzfFont* AValue) { FFont->Assign(AValue); }
    TzfBrush* Fill() const { return FFill.get(); }
    void SetFill(TzfBrush* AValue) { FFill->Assign(AValue); }
    // A scene object: shown by its name, never opened.
    TzfObject* Peer() const { return FPeer; }
    void SetPeer(TzfObject* AValue) { FPeer = AValue; }
    // Another component: opened as rows of its own. Dropped when it goes.
    TProbe* Buddy() const { return FBuddy; }
    void SetBuddy(TProbe* AValue);
    // Read-only: never listed.
    std::int32_t Serial() const { return 7; }

    TNotifyEvent OnPing;

    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    std::int32_t FCount = 0;
    float FRatio = 0;
    WideString FCaption;
    TProbeMood FMood = TProbeMood::pmCalm;
    bool FEnabled = false;
    TzfCorners FCorners;
    std::int64_t FBig = 0;
    std::unique_ptr<TProbePart> FPart;
    std::unique_ptr<TzfFont> FFont;
    std::unique_ptr<TzfBrush> FFill;
    TzfObject* FPeer = nullptr;
    TProbe* FBuddy = nullptr;
};

// Registers TProbePart and TProbe (no category: no palette lists them).
void RegisterInspectorProbes(TClassRegistry& ARegistry);
