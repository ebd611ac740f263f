// graphics.cpp - the framework's font description.

#include "framework/graphics.h"

void TFont::SetName(const WideString& AValue)
{
    if (FName == AValue) return;
    FName = AValue;
    OnChange(this);
}

void TFont::SetHeight(std::int32_t AValue)
{
    if (FHeight == AValue) return;
    FHeight = AValue;
    OnChange(this);
}

void TFont::SetStyle(TFontStyles AValue)
{
    if (FStyle == AValue) return;
    FStyle = AValue;
    OnChange(this);
}

void TFont::Assign(TPersistent* ASource)
{
    auto source = dynamic_cast<TFont*>(ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    FName = source->FName;
    FHeight = source->FHeight;
    FStyle = source->FStyle;
    OnChange(this);
}
