// form_text.h - the text form of form streams ("object ... end") and the
// conversions between it and the binary form.
//
//     object Form1: TzfForm
//       Caption = 'Hello'#39's'
//       object Button1: TzfButton
//         Fill.Color = '#FF102030'
//       end
//     end
//
// Lines end with CR LF; nesting is two spaces per level. The text is ASCII
// unless a name or identifier needs UTF-8, in which case it starts with the
// UTF-8 byte-order mark.
#pragma once

#include "framework/filer.h"
#include "framework/streams.h"

// A malformed text; the message names the line ("... on line 3").
class EParserError : public EReadError { using EReadError::EReadError; };

// Converts the binary form stream at AInput's position to text appended to
// AOutput. Throws EReadError for a broken binary stream.
void ObjectBinaryToText(TStream& AInput, TStream& AOutput);
// Converts the text form at AInput's position (to its end) to a binary form
// stream appended to AOutput. Throws EParserError for a malformed text.
void ObjectTextToBinary(TStream& AInput, TStream& AOutput);
