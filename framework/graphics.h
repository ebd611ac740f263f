// graphics.h - the framework's font description, as forms and dialogs set
// it and as the GUI library's own fonts convert to and from it.
//
// Only what the program uses is here: the face name, the height in the
// framework's convention (negative: character height in pixels, positive:
// cell height) and the style set.
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/text.h"

#include <cstdint>

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

class TFont : public TPersistent {
public:
    const WideString& Name() const { return FName; }
    void SetName(const WideString& AValue);
    std::int32_t Height() const { return FHeight; }
    void SetHeight(std::int32_t AValue);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles AValue);

    // From another TFont: name, height and style, then OnChange once.
    void Assign(TPersistent* ASource) override;

    // Told after a setter changed something.
    TNotifyEvent OnChange;

private:
    WideString FName = u"Tahoma";
    std::int32_t FHeight = -11;
    TFontStyles FStyle;
};
