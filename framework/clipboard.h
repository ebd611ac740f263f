// clipboard.h - the clipboard for Unicode text and 32-bit bitmaps, behind a
// small interface: the platform's clipboard in programs, a clipboard in
// memory in tests (which must not depend on, or disturb, the desktop's).
#pragma once

#include "framework/exceptions.h"
#include "framework/text.h"

class TBitmap;

// The clipboard could not be opened, or refused the data handed to it.
class EClipboardException : public Exception { using Exception::Exception; };

class IClipboard {
public:
    virtual ~IClipboard() = default;

    // True when the clipboard holds Unicode text (CF_UNICODETEXT).
    virtual bool HasText() = 0;
    // The clipboard's text up to its terminating zero; "" when it holds
    // none, or when another program holds it open (reading is asked for
    // on every opening of an edit menu, which must not raise).
    virtual WideString GetText() = 0;
    // Replaces the clipboard's contents with AText. EClipboardException
    // when the clipboard cannot take it (nothing is leaked).
    virtual void SetText(const WideString& AText) = 0;

    // True when the clipboard holds a picture (a device-independent bitmap).
    virtual bool HasBitmap() = 0;
    // Copies the clipboard's picture into ABitmap as a pf32bit, bmDIB
    // bitmap (rows top first; alpha 255 where the picture had none); false,
    // ABitmap unchanged, when the clipboard holds none, holds one this
    // cannot read, or another program holds it open.
    virtual bool GetBitmap(TBitmap& ABitmap) = 0;
    // Replaces the clipboard's contents with ABitmap's pixels.
    // EClipboardException when the clipboard cannot take them (or, on the
    // platform's clipboard, ABitmap is empty: the format has no empty
    // picture).
    virtual void SetBitmap(const TBitmap& ABitmap) = 0;
};

// The clipboard in use: the platform's unless one was set.
IClipboard& Clipboard();
// Installs AClipboard (not owned; nullptr restores the platform's) and
// returns the one it replaces (nullptr for the platform's).
IClipboard* SetClipboard(IClipboard* AClipboard);

// A clipboard in memory for tests; installs itself for its lifetime. Holds
// one thing at a time, as the real one does: setting text drops a bitmap
// and the other way round.
class TMemoryClipboard : public IClipboard {
public:
    TMemoryClipboard();
    ~TMemoryClipboard() override;

    bool HasText() override { return FHasText; }
    WideString GetText() override { return FHasText ? FText : WideString(); }
    void SetText(const WideString& AText) override;
    bool HasBitmap() override;
    bool GetBitmap(TBitmap& ABitmap) override;
    void SetBitmap(const TBitmap& ABitmap) override;

    // Makes the next Set... throw EClipboardException, as a clipboard that
    // another program holds open does.
    bool FailNextSet = false;
    // How many times each was called, for tests of who copies when.
    int SetCount = 0;

private:
    void Failing();

    bool FHasText = false;
    WideString FText;
    TBitmap* FBitmap = nullptr; // owned
    IClipboard* FPrevious;
};
