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

#include <cstdint>
#include <string>
#include <vector>

// A malformed text; the message names the line ("... on line 3").
class EParserError : public EReadError { using EReadError::EReadError; };

// Converts the binary form stream at AInput's position to text appended to
// AOutput. Throws EReadError for a broken binary stream.
void ObjectBinaryToText(TStream& AInput, TStream& AOutput);
// Where a binary form came from in its text: the line of each object header
// and of each property, by the output position where its bytes begin.
struct TFormTextMark {
    std::int64_t Offset;
    int Line;
};

// Converts the text form at AInput's position (to its end) to a binary form
// stream appended to AOutput. Throws EParserError for a malformed text, and
// ENestingTooDeep for objects or values nesting beyond kMaxFormNesting,
// counted from the reads the conversion runs inside (ReadNesting).
// With AMarks, the marks are appended in output order, so that a later
// failure at a position of the binary form can name its line.
void ObjectTextToBinary(TStream& AInput, TStream& AOutput, std::vector<TFormTextMark>* AMarks = nullptr);
// The line of the last mark at or before AOffset; 0 when there is none.
int FormTextLineAt(const std::vector<TFormTextMark>& AMarks, std::int64_t AOffset);

// The lines of a text form as the parser counts them, without their ends: a
// line ends at CR LF, at LF and at a lone CR. Whatever looks at a text line
// by line before it is parsed splits it here, so that it sees the lines the
// parser reads.
std::vector<std::string> FormTextLines(const std::string& AText);
