// form_text.cpp - binary form streams to text and back.
//
// [SECTION] Binary to text
// [SECTION] Text to binary: tokens
// [SECTION] Text to binary: values and objects

#include "framework/form_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------- [SECTION] Binary to text

namespace {

// Converts form streams between the binary format and its text notation. Going to text,
// TBinaryToText walks the records through a TReader and collects the output in FOut. Going back,
// TParser splits the text into tokens and holds one at a time, while TTextToBinary pulls them and
// writes the matching bytes, noting on request which line they came from. FormTextLineAt looks
// such notes up, and FormTextLines splits a text by the line rules the parser counts with.
// Objects, properties and values recurse in both directions, bounded by kMaxFormNesting.
class TBinaryToText {
public:
    TBinaryToText(TStream& AInput) : FReader(AInput) {}

    std::string Convert()
    {
        FReader.ReadSignature();
        ConvertObject(0, 0);
        // ObjectTextToBinary decodes a text without the mark as ANSI, so names beyond ASCII need
        // it. Whether there are such names is known only after the whole stream has been walked.
        return FNeedsBom ? "\xEF\xBB\xBF" + FOut : FOut;
    }

private:
    void Indent(int AIndent) { FOut.append(static_cast<size_t>(AIndent), ' '); }
    void NewLine() { FOut += "\r\n"; }

    // Names and identifiers: UTF-8, which needs the byte-order mark.
    void Name(const WideString& AName)
    {
        const std::string bytes = WideToUtf8(AName);
        for (unsigned char c : bytes)
            if (c >= 128) FNeedsBom = true;
        FOut += bytes;
    }

    // Writes one record, the root being at depth 0. Properties and children are two separate
    // lists, so ReadListEnd is called twice even when both are empty; leaving one call out would
    // shift all further reading by a byte.
    void ConvertObject(int AIndent, int ADepth)
    {
        if (ADepth > kMaxFormNesting) throw EReadError(u"Invalid stream format");
        std::uint8_t flags;
        std::int32_t position;
        FReader.ReadPrefix(flags, position);
        const WideString className = FReader.ReadStr();
        const WideString objectName = FReader.ReadStr();
        Indent(AIndent);
        FOut += (flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ";
        if (!objectName.empty()) {
            Name(objectName);
            FOut += ": ";
        }
        Name(className);
        if (flags & ffChildPos) FOut += " [" + std::to_string(position) + "]";
        NewLine();
        while (!FReader.EndOfList()) ConvertProperty(objectName, AIndent + 2, ADepth);
        FReader.ReadListEnd();
        while (!FReader.EndOfList()) ConvertObject(AIndent + 2, ADepth + 1);
        FReader.ReadListEnd();
        Indent(AIndent);
        FOut += "end";
        NewLine();
    }

    void ConvertProperty(const WideString& AObjectName, int AIndent, int ADepth)
    {
        const WideString name = FReader.ReadStr();
        Indent(AIndent);
        Name(name);
        FOut += " = ";
        try {
            ConvertValue(AIndent, ADepth + 1);
        } catch (const EReadError& e) {
            // The property's name is put in front of the reason. Errors inside collection items
            // collect one such prefix per level, as in "Error reading Form1.Columns: Error reading
            // Width: ...", with no object name before the inner one.
            throw EReadError(u"Error reading " + AObjectName + (AObjectName.empty() ? u"" : u".") + name + u": "
                             + e.Message());
        }
        NewLine();
    }

    // Fixed point with 18 digits after the point, rounded to 16 significant
    // digits (or at the 18th decimal, when that comes first: small values
    // keep fewer digits rather than turning scientific); scientific only
    // when more than 16 digits would stand before the point.
    static std::string Extended(double AValue)
    {
        if (!std::isfinite(AValue)) throw EReadError(u"Invalid property value");
        // -0.0 compares equal to 0, so the sign has to be asked for separately to survive.
        if (AValue == 0) return std::signbit(AValue) ? "-0.000000000000000000" : "0.000000000000000000";
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15e", AValue); // 16 significant digits, rounded
        const char* p = buf;
        std::string sign;
        if (*p == '-') {
            sign = "-";
            ++p;
        }
        std::string digits;
        // The leading digit and the 15 behind the point are joined and the point is set anew.
        // 1234.5 prints as "1.234500000000000e+03", and exponent 3 puts the point after the fourth
        // of the sixteen digits.
        digits += p[0];
        digits.append(p + 2, 15);
        const int exponent = std::atoi(std::strchr(p, 'e') + 1);
        if (exponent >= 16) {
            std::snprintf(buf, sizeof buf, "%.15E", AValue);
            return buf;
        }
        // Below 0.001 the 16th significant digit lies past the 18th
        // decimal: the value is rounded there instead, once.
        if (exponent < -3) {
            // AValue is printed whole, so its sign comes along and the sign taken off above is not
            // added again.
            std::snprintf(buf, sizeof buf, "%.18f", AValue);
            return buf;
        }
        std::string fixed;
        if (exponent >= 0) {
            fixed = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
        } else {
            // An exponent of -3 is the lowest that gets here: 0.0025 takes two zeros and sixteen
            // digits, which fill the 18 decimals exactly.
            fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
        const size_t dot = fixed.find('.');
        // The 19 counts the point and 18 decimals. At most 18 stand there by now, so this pads
        // with zeros and never cuts a digit.
        fixed.resize(dot + 19, '0');
        return sign + fixed;
    }

    // Up to 15 significant digits without trailing zeros. The caller appends the letter of the
    // type, so a Single of 0.5 becomes "0.5s", which TParser::ReadNumber takes apart again.
    static std::string General(double AValue)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", AValue);
        return buf;
    }

    // Texts: quoted runs of printable characters and "#code" for the rest,
    // broken after every 64 characters with " +".
    void Text(const std::u16string& AUnits, bool AAnsiBytes, int AIndent)
    {
        if (AUnits.empty()) {
            FOut += "''";
            return;
        }
        const size_t length = AUnits.size();
        if (length > 64) {
            NewLine();
            Indent(AIndent + 2);
        }
        // An apostrophe counts as unprintable and goes out by its code, so it's becomes
        // 'it'#39's'. UTF-16 units from 128 up do not fit the single char written below and take
        // the same way, while ANSI bytes do fit.
        auto printable = [&](char16_t c) { return c >= 32 && c != '\'' && (AAnsiBytes || c < 128); };
        size_t i = 0;
        while (i < length) {
            const size_t lineStart = i;
            // The 64 counts characters of the value, not of the output, and a quoted run ends at
            // that limit too: 100 letters give one line of 64 and one of 36.
            while (i < length && i - lineStart < 64) {
                if (printable(AUnits[i])) {
                    FOut += '\'';
                    while (i < length && printable(AUnits[i]) && i - lineStart < 64) {
                        const char16_t c = AUnits[i++];
                        FOut += static_cast<char>(c); // ANSI bytes stand as they are
                    }
                    FOut += '\'';
                } else {
                    FOut += "#" + std::to_string(static_cast<unsigned>(AUnits[i++]));
                }
            }
            if (i < length) {
                FOut += " +";
                NewLine();
                Indent(AIndent + 2);
            }
        }
    }

    void Hex(const std::vector<std::uint8_t>& ABytes, int AIndent)
    {
        static const char kHex[] = "0123456789ABCDEF";
        FOut += '{';
        // Up to 31 bytes stay on the line of the property; from 32 on, the data starts on a new
        // line and breaks after 32 bytes, or 64 digits.
        const bool multiLine = ABytes.size() >= 32;
        for (size_t i = 0; i < ABytes.size(); ++i) {
            if (multiLine && i % 32 == 0) {
                NewLine();
                Indent(AIndent + 2);
            }
            FOut += kHex[ABytes[i] >> 4];
            FOut += kHex[ABytes[i] & 15];
        }
        FOut += '}';
    }

    void ConvertValue(int AIndent, int ADepth)
    {
        if (ADepth > kMaxFormNesting) throw EReadError(u"Invalid stream format");
        TStream& s = FReader.Stream();
        // The tag is only peeked at, because ReadInteger, ReadFloat, ReadString, ReadIdent and
        // ReadBinary check it themselves. The cases that take the payload apart here must consume
        // it with ReadValue first.
        const TValueType t = FReader.NextValue();
        switch (t) {
        case TValueType::vaList:
            FReader.ReadValue();
            FOut += '(';
            while (!FReader.EndOfList()) {
                NewLine();
                Indent(AIndent + 2);
                ConvertValue(AIndent + 2, ADepth + 1);
            }
            FReader.ReadListEnd();
            FOut += ')';
            return;
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
        case TValueType::vaInt64: FOut += std::to_string(FReader.ReadInteger()); return;
        case TValueType::vaExtended:
        case TValueType::vaDouble: FOut += Extended(FReader.ReadFloat()); return;
        case TValueType::vaSingle: {
            FReader.ReadValue();
            std::uint8_t b[4];
            s.ReadBuffer(b, 4);
            // The bytes are put together by shifts, so the result does not depend on the byte
            // order of the machine. The last one is widened first, because a byte from 128 up
            // shifted by 24 would not fit an int.
            const std::uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
            float f;
            std::memcpy(&f, &bits, 4);
            FOut += General(f) + "s";
            return;
        }
        case TValueType::vaCurrency:
        case TValueType::vaDate: {
            FReader.ReadValue();
            std::uint8_t b[8];
            s.ReadBuffer(b, 8);
            std::uint64_t bits = 0;
            for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
            if (t == TValueType::vaCurrency) {
                // Currency is stored as a whole number of ten-thousandths: 125000 becomes "12.5c".
                FOut += General(static_cast<double>(static_cast<std::int64_t>(bits)) / 10000) + "c";
            } else {
                double d;
                std::memcpy(&d, &bits, 8);
                FOut += General(d) + "d";
            }
            return;
        }
        case TValueType::vaString:
        case TValueType::vaLString: {
            FReader.ReadValue();
            // The two tags differ only in the width of the length, one byte against the result of
            // ReadLength. The characters are read raw and not decoded, so Text can put the same
            // bytes out again.
            const std::uint32_t n = t == TValueType::vaString ? FReader.ReadByte() : FReader.ReadLength();
            std::string bytes(n, '\0');
            s.ReadBuffer(bytes.data(), n);
            std::u16string units;
            // Taking the bytes as unsigned keeps those from 128 up from being sign-extended to
            // units such as 0xFFE9.
            for (unsigned char c : bytes) units.push_back(c);
            Text(units, true, AIndent);
            return;
        }
        case TValueType::vaWString:
        case TValueType::vaUTF8String: Text(FReader.ReadString(), false, AIndent); return;
        case TValueType::vaIdent:
        case TValueType::vaFalse:
        case TValueType::vaTrue:
        case TValueType::vaNil:
        case TValueType::vaNull: Name(FReader.ReadIdent()); return;
        case TValueType::vaBinary: Hex(FReader.ReadBinary(), AIndent); return;
        case TValueType::vaSet: {
            FReader.ReadValue();
            FOut += '[';
            bool first = true;
            // A set has no count; an empty name ends it, so "[]" is the tag followed directly by
            // an empty string.
            for (WideString name = FReader.ReadStr(); !name.empty(); name = FReader.ReadStr()) {
                if (!first) FOut += ", ";
                first = false;
                Name(name);
            }
            FOut += ']';
            return;
        }
        case TValueType::vaCollection: {
            FReader.ReadValue();
            FOut += '<';
            while (!FReader.EndOfList()) {
                NewLine();
                Indent(AIndent + 2);
                FOut += "item";
                // An item may carry an index before its property list. An integer tag here is that
                // index; otherwise the list tag must come next, which ReadListBegin checks.
                const TValueType next = FReader.NextValue();
                if (next == TValueType::vaInt8 || next == TValueType::vaInt16 || next == TValueType::vaInt32)
                    FOut += " [" + std::to_string(FReader.ReadInteger()) + "]";
                FReader.ReadListBegin();
                NewLine();
                while (!FReader.EndOfList()) ConvertProperty(u"", AIndent + 4, ADepth + 1);
                FReader.ReadListEnd();
                Indent(AIndent + 2);
                FOut += "end";
            }
            FReader.ReadListEnd();
            FOut += '>';
            return;
        }
        }
    }

    TReader FReader;
    std::string FOut;
    bool FNeedsBom = false;
};

} // namespace

void ObjectBinaryToText(TStream& AInput, TStream& AOutput)
{
    const std::string text = TBinaryToText(AInput).Convert();
    AOutput.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

// ---------------------------------------------------------------- [SECTION] Text to binary: tokens

namespace {

// The kind of token in hand, which tells the field of TParser that holds its content. tChar is a
// single byte that starts none of the other kinds, such as "=" or "<"; words like "object" and
// "end" are ordinary tSymbol tokens.
enum class TToken : std::uint8_t { tEOF, tSymbol, tString, tInteger, tFloat, tChar };

class TParser {
public:
    // The first token is read right away, so a caller can look at Token without calling Next, and
    // a malformed start of the text already throws here. Next may overwrite the value fields, so a
    // value needed later has to be copied before moving on.
    explicit TParser(std::string AText, bool AUtf8) : FText(std::move(AText)), FUtf8(AUtf8) { Next(); }

    TToken Token() const { return FToken; }
    char Char() const { return FChar; }
    const std::string& Symbol() const { return FSymbol; }
    const std::u16string& String() const { return FString; }
    std::int64_t Integer() const { return FInteger; }
    double Float() const { return FFloat; }
    char FloatKind() const { return FFloatKind; } // 0, 's', 'c' or 'd'
    // Line ends are counted while skipping the blanks before a token, and no token runs across
    // lines, so this is the line the current token stands on.
    int Line() const { return FLine; }

    WideString SymbolText() const { return FUtf8 ? Utf8ToWide(FSymbol) : AnsiToWide(FSymbol); }
    bool IsSymbol(const char* AWord) const { return FToken == TToken::tSymbol && SameText(FSymbol, AWord); }
    bool IsChar(char C) const { return FToken == TToken::tChar && FChar == C; }

    [[noreturn]] void Error(const WideString& AMessage) const
    {
        throw EParserError(AMessage + u" on line " + IntToStr(FLine));
    }
    // Counted with the reads this text is nested in (a style sheet's lines
    // inside a form): refused as a nesting, which no reader swallows.
    [[noreturn]] void NestingError() const { ThrowNestingTooDeep(u"line " + IntToStr(FLine)); }
    void Expect(char C)
    {
        if (!IsChar(C)) Error(u"'" + WideString(1, static_cast<char16_t>(C)) + u"' expected");
        Next();
    }
    WideString ExpectSymbol()
    {
        if (FToken != TToken::tSymbol) Error(u"Identifier expected");
        WideString s = SymbolText();
        Next();
        return s;
    }

    void Next()
    {
        SkipBlanks();
        FToken = TToken::tChar;
        if (FPos >= FText.size()) {
            FToken = TToken::tEOF;
            return;
        }
        const unsigned char c = static_cast<unsigned char>(FText[FPos]);
        if (IsIdentStart(c)) {
            const size_t start = FPos;
            while (FPos < FText.size() && IsIdentChar(static_cast<unsigned char>(FText[FPos]))) ++FPos;
            FSymbol = FText.substr(start, FPos - start);
            FToken = TToken::tSymbol;
        } else if (c == '\'' || c == '#') {
            ReadText();
        } else if (c == '$') {
            ReadHex();
        } else if ((c >= '0' && c <= '9') || ((c == '-' || c == '+') && FPos + 1 < FText.size()
                                              && FText[FPos + 1] >= '0' && FText[FPos + 1] <= '9')) {
            // A sign begins a number only when a digit follows directly. Any other "+" remains a
            // tChar, which is how ConvertValue recognises that a text goes on in another quoted
            // piece.
            ReadNumber();
        } else {
            FChar = static_cast<char>(c);
            ++FPos;
        }
    }

    // Hexadecimal digits of binary data, across lines, up to "}".
    std::vector<std::uint8_t> ReadHexData()
    {
        std::vector<std::uint8_t> bytes;
        // Holds the first digit of a pair, or -1 between bytes. Since it outlives blanks and line
        // ends, "4 1" still gives the byte 0x41; a digit left over at "}" is an error.
        int high = -1;
        for (;;) {
            if (FPos >= FText.size()) Error(u"'}' expected");
            const char c = FText[FPos++];
            if (c == '}') break;
            if (c == '\n' || c == '\r') {
                CountLineEnd(c);
                continue;
            }
            if (static_cast<unsigned char>(c) <= ' ') continue;
            const int d = HexDigit(c);
            if (d < 0) Error(u"Invalid binary value");
            if (high < 0) {
                high = d;
            } else {
                bytes.push_back(static_cast<std::uint8_t>(high * 16 + d));
                high = -1;
            }
        }
        if (high >= 0) Error(u"Invalid binary value");
        // The reading above works on raw characters from FPos, so the token in hand is still the
        // "{" it started at; this moves to the one after "}".
        Next();
        return bytes;
    }

private:
    // Bytes from 128 up count as letters, so names beyond ASCII stay in one piece in UTF-8 as well
    // as in ANSI; SymbolText decodes them afterwards.
    static bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 128; }
    static bool IsIdentChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 128; }
    static int HexDigit(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }

    void SkipBlanks()
    {
        while (FPos < FText.size() && static_cast<unsigned char>(FText[FPos]) <= ' ') {
            const char c = FText[FPos++];
            if (c == '\n' || c == '\r') CountLineEnd(c);
        }
    }

    // A line ends at CR LF, LF or a lone CR, as FormTextLines has it. AChar
    // was just passed.
    void CountLineEnd(char AChar)
    {
        // Takes the LF of a CR LF pair along, which would otherwise be counted as a second line.
        if (AChar == '\r' && FPos < FText.size() && FText[FPos] == '\n') ++FPos;
        ++FLine;
    }

    // Quoted runs ('' is one apostrophe) and #code characters, joined.
    void ReadText()
    {
        FString.clear();
        for (;;) {
            if (FPos < FText.size() && FText[FPos] == '\'') {
                ++FPos;
                std::string run;
                for (;;) {
                    if (FPos >= FText.size() || FText[FPos] == '\r' || FText[FPos] == '\n')
                        Error(u"Invalid string constant");
                    const char c = FText[FPos++];
                    if (c == '\'') {
                        if (FPos < FText.size() && FText[FPos] == '\'') {
                            run += '\'';
                            ++FPos;
                            continue;
                        }
                        break;
                    }
                    run += c;
                }
                // A run is decoded only when complete, so the bytes of a multi-byte character stay
                // together. A #code adds one UTF-16 unit instead, and a character beyond 0xFFFF is
                // written as two codes in a row.
                FString += FUtf8 ? Utf8ToWide(run) : AnsiToWide(run);
            } else if (FPos < FText.size() && FText[FPos] == '#') {
                ++FPos;
                std::uint32_t code = 0;
                size_t digits = 0;
                while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9') {
                    code = code * 10 + static_cast<std::uint32_t>(FText[FPos++] - '0');
                    // #65535 is the highest code, and a sixth digit is refused even after leading
                    // zeros. Checking after each digit also keeps the sum from overflowing.
                    if (++digits > 5 || code > 0xFFFF) Error(u"Invalid string constant");
                }
                if (digits == 0) Error(u"Invalid string constant");
                FString += static_cast<char16_t>(code);
            } else {
                break;
            }
        }
        FToken = TToken::tString;
    }

    void ReadHex()
    {
        ++FPos;
        std::uint64_t v = 0;
        size_t digits = 0;
        while (FPos < FText.size() && HexDigit(FText[FPos]) >= 0) {
            v = (v << 4) | static_cast<std::uint64_t>(HexDigit(FText[FPos++]));
            // Sixteen digits fill the 64 bits. Leading zeros count as digits, so $0FFFFFFFF, with
            // nine of them, is 4294967295 and not -1.
            if (++digits > 16) Error(u"Invalid integer value");
        }
        if (digits == 0) Error(u"Invalid integer value");
        // Up to eight digits fill 32 bits ($FFFFFFFF is -1).
        FInteger = digits <= 8 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v)) : static_cast<std::int64_t>(v);
        FToken = TToken::tInteger;
    }

    void ReadNumber()
    {
        const size_t start = FPos;
        bool isFloat = false;
        ++FPos;
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c >= '0' && c <= '9') {
                ++FPos;
            } else if (c == '.' || c == 'e' || c == 'E') {
                isFloat = true;
                ++FPos;
                // A sign is part of the number only straight after the exponent letter, as in
                // "1.5E-3". The loop also lets forms such as "1.2.3" through, and leaves it to the
                // conversion below to refuse them.
                if ((c == 'e' || c == 'E') && FPos < FText.size() && (FText[FPos] == '-' || FText[FPos] == '+')) ++FPos;
            } else {
                break;
            }
        }
        const std::string number = FText.substr(start, FPos - start);
        FFloatKind = 0;
        if (FPos < FText.size()) {
            // A letter right behind the digits, in either case, names the type. The number was cut
            // out before it, so the conversion does not see the letter, and "12c" is a float
            // although it has no point.
            const char s = static_cast<char>(std::tolower(static_cast<unsigned char>(FText[FPos])));
            if (s == 's' || s == 'c' || s == 'd') {
                FFloatKind = s;
                isFloat = true;
                ++FPos;
            }
        }
        if (isFloat) {
            if (!TryStrToFloat(AsciiToWide(number), FFloat)) Error(u"Invalid floating point value");
            FToken = TToken::tFloat;
        } else {
            if (!TryStrToInt64(AsciiToWide(number), FInteger)) Error(u"Invalid integer value");
            FToken = TToken::tInteger;
        }
    }

    std::string FText;
    bool FUtf8;
    size_t FPos = 0;
    int FLine = 1;
    TToken FToken = TToken::tEOF;
    char FChar = 0;
    std::string FSymbol;
    std::u16string FString;
    std::int64_t FInteger = 0;
    double FFloat = 0;
    char FFloatKind = 0;
};

// ---------------------------------------------------------------- [SECTION] Text to binary: values and objects

class TTextToBinary {
public:
    TTextToBinary(TParser& AParser, TStream& AOutput, std::vector<TFormTextMark>* AMarks)
        : FParser(AParser), FWriter(AOutput), FOut(AOutput), FMarks(AMarks)
    {
    }

    void Convert()
    {
        FOut.WriteBuffer(kFormSignature, 4);
        ConvertObject(0);
    }

private:
    bool AtObjectKeyword() const
    {
        return FParser.IsSymbol("object") || FParser.IsSymbol("inherited") || FParser.IsSymbol("inline");
    }

    // The current token's line for what is written from here on.
    void Mark()
    {
        // Called before the bytes are written, so the offset is where they begin. Offsets are
        // positions in the output stream, and since conversion only appends, they come out in the
        // ascending order FormTextLineAt relies on.
        if (FMarks) FMarks->push_back({FOut.Position(), FParser.Line()});
    }

    void ConvertObject(int ADepth)
    {
        // ReadNesting is added because the text may be converted in the middle of another read,
        // whose levels use up the same limit.
        if (ReadNesting() + ADepth > kMaxFormNesting) FParser.NestingError();
        if (!AtObjectKeyword()) FParser.Error(u"'object' expected");
        Mark();
        std::uint8_t flags = 0;
        if (FParser.IsSymbol("inherited")) flags |= ffInherited;
        else if (FParser.IsSymbol("inline")) flags |= ffInline;
        FParser.Next();
        WideString name;
        // The first word is the class name unless a colon follows, in which case it was the
        // object's name: "object Button1: TButton" against "object TButton".
        WideString className = FParser.ExpectSymbol();
        if (FParser.IsChar(':')) {
            FParser.Next();
            name = className;
            className = FParser.ExpectSymbol();
        }
        std::int64_t position = 0;
        if (FParser.IsChar('[')) {
            FParser.Next();
            if (FParser.Token() != TToken::tInteger) FParser.Error(u"Integer expected");
            position = FParser.Integer();
            if (position < INT32_MIN || position > INT32_MAX) FParser.Error(u"Invalid integer value");
            FParser.Next();
            FParser.Expect(']');
            flags |= ffChildPos;
        }
        if (flags) {
            // The flags sit in the low half of the prefix byte: inherited with a position gives
            // 0xF3. A record without flags has no prefix and begins with its class name.
            const std::uint8_t prefix = static_cast<std::uint8_t>(0xF0 | flags);
            FOut.WriteBuffer(&prefix, 1);
            if (flags & ffChildPos) FWriter.WriteInteger(position);
        }
        FWriter.WriteStr(className);
        FWriter.WriteStr(name);
        // Properties end at the first object keyword or "end", so none of these words can be a
        // property name.
        while (!AtObjectKeyword() && !FParser.IsSymbol("end")) {
            if (FParser.Token() == TToken::tEOF) FParser.Error(u"'end' expected");
            ConvertProperty(ADepth);
        }
        FWriter.WriteListEnd();
        while (!FParser.IsSymbol("end")) {
            if (FParser.Token() == TToken::tEOF) FParser.Error(u"'end' expected");
            // Once the first child has begun, only objects may follow; a property placed after it
            // fails with "'object' expected".
            ConvertObject(ADepth + 1);
        }
        FWriter.WriteListEnd();
        FParser.Next();
    }

    void ConvertProperty(int ADepth)
    {
        Mark();
        WideString name = FParser.ExpectSymbol();
        while (FParser.IsChar('.')) {
            FParser.Next();
            // A path such as Font.Name is written as one name with its dots, not as nested
            // records.
            name += u"." + FParser.ExpectSymbol();
        }
        FWriter.WriteStr(name);
        FParser.Expect('=');
        ConvertValue(ADepth + 1);
    }

    void ConvertValue(int ADepth)
    {
        if (ReadNesting() + ADepth > kMaxFormNesting) FParser.NestingError();
        switch (FParser.Token()) {
        case TToken::tSymbol: {
            WideString ident = FParser.SymbolText();
            FParser.Next();
            // A component reference such as Form1.Button1 stays whole.
            while (FParser.IsChar('.')) {
                FParser.Next();
                ident += u'.';
                ident += FParser.ExpectSymbol();
            }
            // WriteIdent chooses the tag by the word, so True, False, nil and Null need no case of
            // their own here.
            FWriter.WriteIdent(ident);
            return;
        }
        case TToken::tString: {
            // Copied before Next, which overwrites the parser's string. The pieces joined by "+"
            // become one value, so the line breaks made for long texts leave no trace in the
            // stream.
            std::u16string text = FParser.String();
            FParser.Next();
            while (FParser.IsChar('+')) {
                FParser.Next();
                if (FParser.Token() != TToken::tString) FParser.Error(u"Invalid property value");
                text += FParser.String();
                FParser.Next();
            }
            FWriter.WriteString(text);
            return;
        }
        case TToken::tInteger:
            FWriter.WriteInteger(FParser.Integer());
            FParser.Next();
            return;
        case TToken::tFloat: {
            const double v = FParser.Float();
            switch (FParser.FloatKind()) {
            case 's': {
                FWriter.WriteValue(TValueType::vaSingle);
                const float f = static_cast<float>(v);
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                const std::uint8_t b[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                           static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
                FOut.WriteBuffer(b, 4);
                break;
            }
            case 'c':
            case 'd': {
                std::uint64_t bits;
                if (FParser.FloatKind() == 'c') {
                    // The product may fall just beside the whole number meant, since most decimal
                    // fractions are inexact in binary; rounding settles it, and 12.5 becomes
                    // 125000.
                    const double scaled = std::nearbyint(v * 10000);
                    // Keeps the cast within the range of a 64-bit integer, whose limit is about
                    // 9.22e18. Written as a negated comparison, it refuses NaN as well.
                    if (!(std::fabs(scaled) < 9.2e18)) FParser.Error(u"Invalid property value");
                    bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled));
                    FWriter.WriteValue(TValueType::vaCurrency);
                } else {
                    std::memcpy(&bits, &v, 8);
                    FWriter.WriteValue(TValueType::vaDate);
                }
                std::uint8_t b[8];
                // Lowest byte first, whatever the byte order of the machine; the conversion to
                // text puts the bytes together the same way.
                for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(bits >> (8 * i));
                FOut.WriteBuffer(b, 8);
                break;
            }
            default: FWriter.WriteFloat(v);
            }
            FParser.Next();
            return;
        }
        case TToken::tChar: break;
        case TToken::tEOF: FParser.Error(u"Invalid property value");
        }
        switch (FParser.Char()) {
        case '(':
            FParser.Next();
            // The loop needs no test for the end of the text, because ConvertValue raises an error
            // on tEOF.
            FWriter.WriteListBegin();
            while (!FParser.IsChar(')')) ConvertValue(ADepth + 1);
            FParser.Next();
            FWriter.WriteListEnd();
            return;
        case '[':
            FParser.Next();
            FWriter.WriteValue(TValueType::vaSet);
            if (!FParser.IsChar(']')) {
                for (;;) {
                    if (FParser.Token() == TToken::tSymbol) {
                        FWriter.WriteStr(FParser.SymbolText());
                    } else if (FParser.Token() == TToken::tString && !FParser.String().empty()) {
                        // A quoted character is stored by its code, so 'A' becomes the name "#65".
                        // Converted back it stands in the text as #65, which the parser reads as a
                        // string token again. An empty string is refused, as it has no first
                        // character.
                        WideString code(u"#");
                        code += IntToStr(FParser.String()[0]);
                        FWriter.WriteStr(code);
                    } else {
                        FParser.Error(u"Invalid property value");
                    }
                    FParser.Next();
                    if (!FParser.IsChar(',')) break;
                    FParser.Next();
                }
            }
            FParser.Expect(']');
            // The empty name ends the set and is written for "[]" too.
            FWriter.WriteStr(u"");
            return;
        case '<':
            FParser.Next();
            FWriter.WriteValue(TValueType::vaCollection);
            while (!FParser.IsChar('>')) {
                if (!FParser.IsSymbol("item")) FParser.Error(u"'item' expected");
                FParser.Next();
                if (FParser.IsChar('[')) {
                    FParser.Next();
                    if (FParser.Token() != TToken::tInteger) FParser.Error(u"Integer expected");
                    const std::int64_t index = FParser.Integer();
                    // The range keeps the index to tags of at most 32 bits, the only ones the
                    // conversion to text accepts in front of an item.
                    if (index < INT32_MIN || index > INT32_MAX) FParser.Error(u"Invalid integer value");
                    FWriter.WriteInteger(index);
                    FParser.Next();
                    FParser.Expect(']');
                }
                FWriter.WriteListBegin();
                while (!FParser.IsSymbol("end")) {
                    if (FParser.Token() == TToken::tEOF) FParser.Error(u"'end' expected");
                    // Items count one level for themselves and one more for each value, just as in
                    // the conversion to text, so both directions reach the limit at the same
                    // depth.
                    ConvertProperty(ADepth + 1);
                }
                FParser.Next();
                FWriter.WriteListEnd();
            }
            FParser.Next();
            FWriter.WriteListEnd();
            return;
        case '{': {
            // Must be called while "{" is still the current token, since it reads on from just
            // behind it. It also steps past "}", so no Next follows.
            const std::vector<std::uint8_t> bytes = FParser.ReadHexData();
            FWriter.WriteBinary(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            return;
        }
        default: FParser.Error(u"Invalid property value");
        }
    }

    TParser& FParser;
    TWriter FWriter;
    // The same stream FWriter writes to, used for raw bytes such as the signature, the prefix and
    // float payloads. Calls on the two must come in the order in which the bytes are to stand.
    TStream& FOut;
    std::vector<TFormTextMark>* FMarks;
};

} // namespace

void ObjectTextToBinary(TStream& AInput, TStream& AOutput, std::vector<TFormTextMark>* AMarks)
{
    // The text is taken from the current position to the end of the stream and held in memory as a
    // whole.
    const std::int64_t size = AInput.Remaining();
    std::string text(static_cast<size_t>(size), '\0');
    AInput.ReadBuffer(text.data(), size);
    bool utf8 = false;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        // The mark alone decides the encoding. It is removed before parsing, because its bytes are
        // above 127 and would pass as the start of an identifier.
        utf8 = true;
        text.erase(0, 3);
    } else if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'))) {
        throw EParserError(u"ANSI or UTF8 encoding expected");
    }
    TParser parser(std::move(text), utf8);
    TTextToBinary(parser, AOutput, AMarks).Convert();
}

// Returns the line of the last mark at or before AOffset. With marks {4, 1} and {20, 2}, offset 19
// gives 1 and offset 20 gives 2; offset 3 lies before the first mark and gives 0, which is no
// valid line.
int FormTextLineAt(const std::vector<TFormTextMark>& AMarks, std::int64_t AOffset)
{
    int line = 0;
    for (const TFormTextMark& mark : AMarks) {
        if (mark.Offset > AOffset) break;
        line = mark.Line;
    }
    return line;
}

// Splits at CR LF, LF or a lone CR and drops the line ends. A line number from the parser, which
// starts at 1, belongs to the element one below it. "a\n\nb" gives three lines with an empty one
// in the middle, a line end at the very end adds no further line, and an empty text gives none.
std::vector<std::string> FormTextLines(const std::string& AText)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < AText.size()) {
        size_t end = AText.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = AText.size();
        lines.push_back(AText.substr(pos, end - pos));
        pos = end;
        if (pos < AText.size() && AText[pos] == '\r') ++pos;
        if (pos < AText.size() && AText[pos] == '\n' && (pos == end || AText[pos - 1] == '\r')) ++pos;
    }
    return lines;
}
