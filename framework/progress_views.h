// progress_views.h - the two widgets long operations report to: a progress
// bar and a status text. The wizard's bar and text controls implement them;
// the services that report hold plain, non-owning pointers and accept none.
#pragma once

#include "framework/text.h"

// A progress bar with 32-bit float bounds and value. SetMin and SetMax only
// store; SetValue stores a different value and redraws, an equal one does
// nothing. The value is not clamped to the bounds.
class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual void SetMin(float AValue) = 0;
    virtual void SetMax(float AValue) = 0;
    virtual void SetValue(float AValue) = 0;
    virtual float Value() const = 0;
    virtual float Max() const = 0;
};

// A text shown to the user; setting an equal text does nothing.
class IStatusText {
public:
    virtual ~IStatusText() = default;
    virtual void SetText(WideStringView AText) = 0;
    virtual WideString Text() const = 0;
};
