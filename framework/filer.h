// filer.h - the binary form-stream format "TPF0" and the reader and writer
// that map it onto components and their published properties.
//
// A stream is the signature and one object record: an optional prefix,
// class name, object name, property pairs (name, tagged value) ended by a
// 00 byte, child records ended by a 00 byte. Integers are little-endian;
// short strings are a length byte and UTF-8.
//
// Bad input: every count, length and nesting depth is checked against the
// bytes that are there and against kMaxFormNesting before anything is
// allocated or recursed into; a broken stream raises EReadError. The depth
// is counted across readers: a value read by a property's own reader (a
// style sheet's stream inside a form, a sheet's lines, the file a sheet
// loads) may start another reader, and that one goes on counting from where
// the first one stood, so no nesting of readers goes beyond the one limit.
//
// [SECTION] Value tags
// [SECTION] The filer
// [SECTION] The writer
// [SECTION] The reader
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/exceptions.h"
#include "framework/streams.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------- [SECTION] Value tags

enum class TValueType : std::uint8_t {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary, vaSet,
    vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String, vaDouble,
};
constexpr std::uint8_t kMaxValueType = static_cast<std::uint8_t>(TValueType::vaDouble);

// Prefix flags of an object record.
enum TFilerFlag : std::uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// Objects, lists and collections nest at most this deep, readers started
// inside readers included; deeper streams are refused rather than recursed
// into.
constexpr int kMaxFormNesting = 200;

// A read that would nest beyond kMaxFormNesting. Unlike other read errors it
// is never skipped over as one bad property, nor turned into an empty
// result by the readers that otherwise swallow errors: the whole read fails
// with it, however many readers deep it was raised.
class ENestingTooDeep : public EReadError { using EReadError::EReadError; };

// How deep the reads running now on this thread nest (0 outside any read).
int ReadNesting();
// Raises the nesting for its lifetime to ADepth, where a reader started
// meanwhile begins; throws ENestingTooDeep, naming AWhere (a component or a
// line), when ADepth is beyond kMaxFormNesting.
class TReadNestingScope {
public:
    TReadNestingScope(int ADepth, WideStringView AWhere);
    ~TReadNestingScope();
    TReadNestingScope(const TReadNestingScope&) = delete;
    TReadNestingScope& operator=(const TReadNestingScope&) = delete;

private:
    int FPrevious;
};
[[noreturn]] void ThrowNestingTooDeep(WideStringView AWhere);

extern const char kFormSignature[4]; // "TPF0"

// A class the stream names that the registry does not hold.
class EClassNotFound : public EReadError { using EReadError::EReadError; };

class TReader;
class TWriter;

// 80-bit extended <-> double, independent of the compiler's long double.
void DoubleToExtended(double AValue, std::uint8_t AOut[10]);
double ExtendedToDouble(const std::uint8_t AIn[10]);

// ---------------------------------------------------------------- [SECTION] The filer

class TFiler {
public:
    using TReaderProc = std::function<void(TReader&)>;
    using TWriterProc = std::function<void(TWriter&)>;
    using TStreamProc = std::function<void(TStream&)>;

    explicit TFiler(TStream& AStream) : FStream(AStream) {}
    virtual ~TFiler() = default;
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    // A custom property read and written as one tagged value (or several:
    // the procedures read and write what they need).
    virtual void DefineProperty(WideStringView AName, const TReaderProc& AReadData, const TWriterProc& AWriteData,
                                bool AHasData) = 0;
    // A custom property of raw bytes (tag Binary).
    virtual void DefineBinaryProperty(WideStringView AName, const TStreamProc& AReadData,
                                      const TStreamProc& AWriteData, bool AHasData) = 0;

    TStream& Stream() { return FStream; }
    TComponent* Root() const { return FRoot; }

protected:
    TStream& FStream;
    TComponent* FRoot = nullptr;
};

// ---------------------------------------------------------------- [SECTION] The writer

class TWriter : public TFiler {
public:
    explicit TWriter(TStream& AStream) : TFiler(AStream) {}

    // The signature and ARoot's record with its stored children.
    void WriteDescendent(TComponent& ARoot);
    void WriteComponent(TComponent& AComponent);
    // Published properties (base class first), then custom ones.
    void WriteProperties(TPersistent& AInstance);

    void DefineProperty(WideStringView AName, const TReaderProc& AReadData, const TWriterProc& AWriteData,
                        bool AHasData) override;
    void DefineBinaryProperty(WideStringView AName, const TStreamProc& AReadData, const TStreamProc& AWriteData,
                              bool AHasData) override;

    // Values, for custom properties.
    void WriteValue(TValueType AValue);
    void WriteInteger(std::int64_t AValue); // the smallest integer tag
    void WriteFloat(double AValue);         // Extended
    // Short string, Long string, WString or UTF8String by the text's kind.
    void WriteString(WideStringView AValue);
    void WriteIdent(WideStringView AValue); // also False, True, nil, Null
    void WriteBoolean(bool AValue);
    void WriteListBegin() { WriteValue(TValueType::vaList); }
    void WriteListEnd() { WriteValue(TValueType::vaNull); }
    void WriteCollection(TCollection& ACollection);
    void WriteBinary(const void* AData, std::uint32_t ACount);
    // A short string: length byte and UTF-8, cut to 255 bytes.
    void WriteStr(WideStringView AValue);

private:
    void WriteProperty(TPersistent& AInstance, const TPropInfo& AProp);
    void WritePropName(WideStringView AName);
    void WriteRaw(const void* AData, std::int64_t ACount) { FStream.WriteBuffer(AData, ACount); }

    WideString FPropPath; // "Fill." while a sub-object's properties are written
    // The float values a fresh instance of the component being written
    // holds, by dotted path; nullptr where they are unknown (collection
    // items, classes without a factory), and then every float is written.
    const std::map<WideString, double>* FFreshFloats = nullptr;
};

// ---------------------------------------------------------------- [SECTION] The reader

class TReader : public TFiler {
public:
    // Called for every component the reader creates, with the name read;
    // the handler may change it (to blank it, or to make it unique).
    std::function<void(TReader&, TComponent*, WideString&)> OnSetName;
    // Called for a property that cannot be read; setting AHandled skips the
    // property and goes on, otherwise the error propagates.
    std::function<void(TReader&, const WideString& AMessage, bool& AHandled)> OnError;

    // The reader counts its nesting from ReadNesting() as it is now.
    explicit TReader(TStream& AStream, const TClassRegistry& ARegistry = ClassRegistry())
        : TFiler(AStream), FRegistry(ARegistry), FBaseDepth(ReadNesting())
    {
    }

    // Reads the signature and a record into ARoot (its class name is not
    // checked), with every child created by class name and owned by ARoot.
    // When the whole stream is read, ARoot's published fields are bound to
    // the components of their names, then each object read is told Loaded,
    // root first.
    void ReadRootComponent(TComponent& ARoot);
    // Peeks the class name of the stream's root record, leaving the
    // position after it.
    WideString ReadRootClassName();
    // After a failed read: the name of the innermost component whose record
    // failed (its class name when it has no name); empty before any failure.
    const WideString& ErrorComponent() const { return FErrorComponent; }

    void DefineProperty(WideStringView AName, const TReaderProc& AReadData, const TWriterProc& AWriteData,
                        bool AHasData) override;
    void DefineBinaryProperty(WideStringView AName, const TStreamProc& AReadData, const TStreamProc& AWriteData,
                              bool AHasData) override;

    // Values. Each throws EReadError when the next value is of another kind
    // or the stream ends.
    void ReadSignature();
    // Reads the optional prefix: its flags and position (-1 when none).
    void ReadPrefix(std::uint8_t& AFlags, std::int32_t& APosition);
    TValueType ReadValue();
    TValueType NextValue();
    void CheckValue(TValueType AValue);
    // Whether the next byte ends a list. It may be the length of a name
    // (a property or a class) rather than a value tag, so it is not
    // checked as one: names of 22 bytes and more are fine.
    bool EndOfList();
    void ReadListBegin() { CheckValue(TValueType::vaList); }
    void ReadListEnd() { CheckValue(TValueType::vaNull); }
    std::int64_t ReadInteger();   // tags Int8, Int16, Int32, Int64
    double ReadFloat();           // Extended, Double, and the integer tags
    WideString ReadString();      // String, LString, WString, UTF8String
    WideString ReadIdent();       // Ident, False, True, Null, nil
    bool ReadBoolean();
    std::vector<std::uint8_t> ReadBinary();
    WideString ReadStr();         // a short string
    // Skips one value of any kind, nested ones included.
    void SkipValue();

    // Payloads once the tag is known (used by the text converter too).
    std::int64_t ReadIntegerPayload(TValueType AType);
    std::uint32_t ReadLength();
    std::uint8_t ReadByte();

private:
    void ReadComponentData(TComponent& AInstance, int ADepth);
    void ReadChild(TComponent& AParent, int ADepth);
    void ReadProperty(TPersistent& AInstance, int ADepth);
    void ReadPropPath(TPersistent& AInstance, const WideString& AName, int ADepth);
    void ReadPropValue(TPersistent& AInstance, const TPropInfo& AProp, int ADepth);
    void ReadCollection(TCollection& ACollection, int ADepth);
    void SkipValue(int ADepth);
    void SkipBytes(std::int64_t ACount);
    void CheckDepth(int ADepth, WideStringView AWhere) const;
    void ResolveFixups();
    void BindFields();
    [[noreturn]] void PropValueError();

    struct TFixup {
        TObject* Instance;
        const TPropInfo* Prop;
        WideString Name;
    };

    const TClassRegistry& FRegistry;
    const int FBaseDepth;
    std::vector<TComponent*> FLoaded;
    std::vector<TFixup> FFixups;
    WideString FErrorComponent;
    WideString FPropName; // the custom property being looked for
    bool FPropFound = false;
};
