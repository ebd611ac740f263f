// filer.cpp - the binary form-stream reader and writer.
//
// [SECTION] Nesting across readers
// [SECTION] Extended floats
// [SECTION] Writer: fresh float values
// [SECTION] Writer
// [SECTION] Reader: values
// [SECTION] Reader: objects and properties

#include "framework/filer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

// Four bytes with no terminating zero, so every use passes the length 4 itself: WriteDescendent
// writes them ahead of the root component and ReadSignature compares them.
const char kFormSignature[4] = {'T', 'P', 'F', '0'};

static const WideString kInvalidPropertyValue = u"Invalid property value";

// ---------------------------------------------------------------- [SECTION] Nesting across readers

namespace {
// Kept per thread, so reads that start one another on the same thread add up their depth, while
// reads on other threads do not count against each other.
thread_local int ReadDepth = 0;

// Gives error texts a "Name: Class" form, or the class alone for a component that has no name yet.
WideString Describe(const TComponent& AComponent)
{
    return AComponent.Name().empty() ? AComponent.ClassName() : AComponent.Name() + u": " + AComponent.ClassName();
}
} // namespace

int ReadNesting() { return ReadDepth; }

void ThrowNestingTooDeep(WideStringView AWhere)
{
    throw ENestingTooDeep(u"The stream nests deeper than " + IntToStr(kMaxFormNesting) + u" levels"
                          + (AWhere.empty() ? WideString() : u" at " + WideString(AWhere)));
}

// The depth is checked before ReadDepth changes. When this throws, the destructor does not run, so
// the old depth must still be in place at that point.
TReadNestingScope::TReadNestingScope(int ADepth, WideStringView AWhere) : FPrevious(ReadDepth)
{
    if (ADepth > kMaxFormNesting) ThrowNestingTooDeep(AWhere);
    ReadDepth = ADepth;
}

// Restores the depth saved at entry instead of subtracting, so scopes have to end in the reverse
// order of their start, as local variables do.
TReadNestingScope::~TReadNestingScope() { ReadDepth = FPrevious; }

// ---------------------------------------------------------------- [SECTION] Extended floats

void DoubleToExtended(double AValue, std::uint8_t AOut[10])
{
    // Zero keeps these initial values: mantissa and exponent stay 0 and only the sign bit can
    // differ, so -0.0 keeps its sign.
    std::uint64_t mantissa = 0;
    std::uint16_t exponent = 0;
    const bool negative = std::signbit(AValue);
    if (std::isnan(AValue)) {
        exponent = 0x7FFF;
        // The top bit is the explicit integer bit of the 80-bit format. The bit below it makes
        // this a NaN, where infinity has the integer bit alone.
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(AValue)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (AValue != 0) {
        // Worked through for 1.0: frexp gives m = 0.5 and e = 1, so the mantissa is 0.5 * 2^64 =
        // 0x8000000000000000 and the exponent is 1 - 1 + 16383 = 0x3FFF. As m is below 1 and has
        // at most 53 significant bits, the scaled mantissa is exact and fits in 64 bits.
        int e = 0;
        const double m = std::frexp(std::fabs(AValue), &e); // m in [0.5, 1)
        mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
        exponent = static_cast<std::uint16_t>(e - 1 + 16383);
    }
    // Bytes go out lowest first whatever the machine's own order: eight of mantissa, then two
    // holding the exponent with the sign in the top bit. 1.0 ends in 80 FF 3F.
    for (int i = 0; i < 8; ++i) AOut[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    const std::uint16_t top = static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0));
    AOut[8] = static_cast<std::uint8_t>(top);
    AOut[9] = static_cast<std::uint8_t>(top >> 8);
}

double ExtendedToDouble(const std::uint8_t AIn[10])
{
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | AIn[i];
    const int top = AIn[8] | (AIn[9] << 8);
    const bool negative = (top & 0x8000) != 0;
    const int exponent = top & 0x7FFF;
    double v;
    if (exponent == 0x7FFF) {
        // The shift drops the integer bit, so only the fraction decides between infinity (zero)
        // and NaN (anything else).
        v = (mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
    } else {
        // Values beyond the double range become infinities or zeros, which
        // ldexp gives without any undefined behaviour.
        v = std::ldexp(static_cast<double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    }
    // The sign is applied last, to zeros and infinities as well, so -0.0 comes back as -0.0.
    return negative ? -v : v;
}

// ---------------------------------------------------------------- [SECTION] Writer: fresh float values

// A float of 0 without a declared default is skipped only where a fresh
// instance of its class holds 0 too, which is where a reader starts from:
// a Max of 0, an Opacity of 0 must survive a save and a clone. Each
// class's fresh values are read once, from an instance made for the
// purpose, by dotted path through its sub-objects.
using TFreshFloats = std::map<WideString, double>;

// Fills AOut with the floats of AObject and, recursively, of its sub-objects. A float Opacity in a
// sub-object Fill gets the key "Fill.Opacity", the same text WriteProperty builds from FPropPath
// and the property's name; the two must stay alike or the lookup finds nothing.
static void CollectFloats(TPersistent& AObject, const WideString& APath, TFreshFloats& AOut, int ADepth)
{
    const TClassInfo* info = AObject.ClassInfo();
    // The depth limit ends the walk when sub-objects lead back to one another. Floats below it are
    // left out and then count as having no known fresh value.
    if (!info || ADepth > 8) return;
    for (const TPropInfo* p : info->Properties()) {
        if (p->Kind == TPropKind::pkFloat) {
            const TPropValue value = p->Get(AObject);
            if (auto v = std::get_if<double>(&value)) AOut.emplace(APath + p->Name, *v);
        } else if (p->Kind == TPropKind::pkObject && p->SubObject) {
            const TPropValue value = p->Get(AObject);
            auto object = std::get_if<TObject*>(&value);
            auto sub = object ? dynamic_cast<TPersistent*>(*object) : nullptr;
            // Collections are left out because WriteCollection writes their items with no fresh
            // values at all.
            if (sub && !dynamic_cast<TCollection*>(sub)) CollectFloats(*sub, APath + p->Name + u".", AOut, ADepth + 1);
        }
    }
}

// nullptr when the class cannot be made (abstract, not a component) or
// while its own constructor writes an instance of it.
static const TFreshFloats* FreshFloats(const TClassInfo& AClass)
{
    // Recursive, because Create below runs constructors, and one that writes a component comes
    // back into this function on the same thread.
    static std::recursive_mutex lock;
    static std::map<const TClassInfo*, std::unique_ptr<TFreshFloats>> known;
    // Holds the classes whose instance is being made right now. A second request for such a class
    // gets nullptr instead of creating another instance without end, and that answer is not
    // remembered in known.
    static std::set<const TClassInfo*> making;
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (auto found = known.find(&AClass); found != known.end()) return found->second.get();
    if (!AClass.IsComponent() || !making.insert(&AClass).second) return nullptr;
    auto values = std::make_unique<TFreshFloats>();
    try {
        std::unique_ptr<TComponent> fresh(AClass.Create(nullptr));
        if (fresh) CollectFloats(*fresh, u"", *values, 0);
        else values.reset();
    } catch (...) {
        // A constructor or getter that throws must not make the save fail. The class is remembered
        // with a null entry, so it is not tried again on the next write.
        values.reset();
    }
    making.erase(&AClass);
    // Entries are never removed from known, and each map sits behind its own pointer, so the
    // returned pointer stays valid after the lock is released and while other classes are added.
    return known.emplace(&AClass, std::move(values)).first->second.get();
}

// ---------------------------------------------------------------- [SECTION] Writer

void TWriter::WriteValue(TValueType AValue)
{
    const auto b = static_cast<std::uint8_t>(AValue);
    WriteRaw(&b, 1);
}

// Picks the narrowest type that holds the value: 127 takes one payload byte, 128 already takes two
// (80 00), since payloads are signed and ReadIntegerPayload would read a single 80 as -128.
void TWriter::WriteInteger(std::int64_t AValue)
{
    if (AValue >= -128 && AValue <= 127) {
        WriteValue(TValueType::vaInt8);
        const auto v = static_cast<std::int8_t>(AValue);
        WriteRaw(&v, 1);
    } else if (AValue >= -32768 && AValue <= 32767) {
        WriteValue(TValueType::vaInt16);
        const std::uint8_t b[2] = {static_cast<std::uint8_t>(AValue), static_cast<std::uint8_t>(AValue >> 8)};
        WriteRaw(b, 2);
    } else if (AValue >= INT32_MIN && AValue <= INT32_MAX) {
        WriteValue(TValueType::vaInt32);
        std::uint8_t b[4];
        // The value goes through an unsigned type before the shift, so a negative number is split
        // into its two's complement bytes, lowest first: -40000 becomes C0 63 FF FF.
        for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(AValue) >> (8 * i));
        WriteRaw(b, 4);
    } else {
        WriteValue(TValueType::vaInt64);
        std::uint8_t b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(AValue) >> (8 * i));
        WriteRaw(b, 8);
    }
}

void TWriter::WriteFloat(double AValue)
{
    WriteValue(TValueType::vaExtended);
    std::uint8_t b[10];
    DoubleToExtended(AValue, b);
    WriteRaw(b, 10);
}

// Four bytes, lowest first, the form ReadLength takes apart. The type byte must already be
// written; what is counted, bytes or 16-bit units, depends on that type.
static void WriteLength(TWriter& AWriter, std::uint32_t ACount)
{
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(ACount >> (8 * i));
    AWriter.Stream().WriteBuffer(b, 4);
}

// Plain ASCII takes a one-byte count up to 255 bytes and a four-byte count beyond that. Other text
// takes the shorter of UTF-8 and 16-bit units. An empty text counts as ASCII and becomes vaString
// with a count of 0.
void TWriter::WriteString(WideStringView AValue)
{
    const bool ascii = std::all_of(AValue.begin(), AValue.end(), [](WideChar c) { return c < 128; });
    if (ascii) {
        const std::string bytes = WideToUtf8(AValue);
        if (bytes.size() <= 255) {
            WriteValue(TValueType::vaString);
            const auto n = static_cast<std::uint8_t>(bytes.size());
            WriteRaw(&n, 1);
        } else {
            WriteValue(TValueType::vaLString);
            WriteLength(*this, static_cast<std::uint32_t>(bytes.size()));
        }
        WriteRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return;
    }
    const std::string utf8 = WideToUtf8(AValue);
    // Compares the two sizes in bytes, with a tie going to 16-bit units. "aé" needs 3 bytes as
    // UTF-8 against 4, so it is written as UTF-8; "é" alone needs 2 against 2 and is written as
    // units.
    if (utf8.size() >= 2 * AValue.size()) {
        WriteValue(TValueType::vaWString);
        // The count here is in 16-bit units, not bytes as for the other text types; ReadString and
        // SkipValue double it.
        WriteLength(*this, static_cast<std::uint32_t>(AValue.size()));
        for (WideChar c : AValue) {
            const std::uint8_t b[2] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)};
            WriteRaw(b, 2);
        }
    } else {
        WriteValue(TValueType::vaUTF8String);
        WriteLength(*this, static_cast<std::uint32_t>(utf8.size()));
        WriteRaw(utf8.data(), static_cast<std::int64_t>(utf8.size()));
    }
}

// Writes a bare name: a count byte and UTF-8, with no type byte in front. ReadStr is its
// counterpart. An empty name is a single zero byte, which also ends a set's list of names.
void TWriter::WriteStr(WideStringView AValue)
{
    std::string bytes = WideToUtf8(AValue);
    if (bytes.size() > 255) {
        // Cut at a character boundary so the name still reads as UTF-8.
        size_t n = 255;
        while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
        // bytes[n] is the first byte dropped. If a two-byte character sits at offsets 254 and 255,
        // bytes[255] is a continuation byte, so n steps back to 254 and the whole character goes.
        bytes.resize(n);
    }
    const auto n = static_cast<std::uint8_t>(bytes.size());
    WriteRaw(&n, 1);
    WriteRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Four words have a value type of their own and take just that byte; ReadIdent turns each back
// into its word. Other names follow vaIdent as a short string.
void TWriter::WriteIdent(WideStringView AValue)
{
    if (SameText(AValue, u"False")) WriteValue(TValueType::vaFalse);
    else if (SameText(AValue, u"True")) WriteValue(TValueType::vaTrue);
    else if (SameText(AValue, u"Null")) WriteValue(TValueType::vaNull);
    else if (SameText(AValue, u"nil")) WriteValue(TValueType::vaNil);
    else {
        WriteValue(TValueType::vaIdent);
        WriteStr(AValue);
    }
}

void TWriter::WriteBoolean(bool AValue) { WriteValue(AValue ? TValueType::vaTrue : TValueType::vaFalse); }

// The count is written even for no data, so a reader can step over the block without knowing what
// is in it.
void TWriter::WriteBinary(const void* AData, std::uint32_t ACount)
{
    WriteValue(TValueType::vaBinary);
    WriteLength(*this, ACount);
    WriteRaw(AData, ACount);
}

// Expects the property name to be written already. Each item is a list of properties with no order
// index before it, and one more list end closes the collection; ReadCollection expects this
// layout.
void TWriter::WriteCollection(TCollection& ACollection)
{
    WriteValue(TValueType::vaCollection);
    // Items name their properties from the item itself, also when the
    // collection belongs to a sub-object ("Fill.Gradient.Points").
    const WideString saved = std::move(FPropPath);
    FPropPath.clear();
    const TFreshFloats* savedFresh = FFreshFloats;
    FFreshFloats = nullptr; // an item's fresh values are not the component's
    for (int i = 0; i < ACollection.Count(); ++i) {
        WriteListBegin();
        WriteProperties(*ACollection.Items(i));
        WriteListEnd();
    }
    FFreshFloats = savedFresh;
    FPropPath = saved;
    WriteListEnd();
}

// The path prefix is added here, so properties and the entries a class defines itself both carry
// the full dotted name that ReadPropPath follows.
void TWriter::WritePropName(WideStringView AName) { WriteStr(FPropPath + WideString(AName)); }

// A class describes its extra data once, in DefineProperties, for both directions. The writer uses
// only the write half and writes no name when there is no data, as a name without a value would
// put the reader out of step.
void TWriter::DefineProperty(WideStringView AName, const TReaderProc&, const TWriterProc& AWriteData, bool AHasData)
{
    if (!AHasData || !AWriteData) return;
    WritePropName(AName);
    AWriteData(*this);
}

void TWriter::DefineBinaryProperty(WideStringView AName, const TStreamProc&, const TStreamProc& AWriteData,
                                   bool AHasData)
{
    if (!AHasData || !AWriteData) return;
    WritePropName(AName);
    // The data is gathered in memory first because its length stands ahead of it in the stream.
    TMemoryStream data;
    AWriteData(data);
    WriteBinary(data.Memory(), static_cast<std::uint32_t>(data.Size()));
}

// Writes one property as name and value, or nothing at all. The name must go out only once it is
// certain that a value follows, so the cases that can still give up return before WritePropName.
void TWriter::WriteProperty(TPersistent& AInstance, const TPropInfo& AProp)
{
    // Stays null when the property is no float, when an item of a collection is being written, or
    // when the class's fresh values are unknown. IsStored then has to decide without one.
    const double* fresh = nullptr;
    if (AProp.Kind == TPropKind::pkFloat && FFreshFloats) {
        auto found = FFreshFloats->find(FPropPath + AProp.Name);
        if (found != FFreshFloats->end()) fresh = &found->second;
    }
    if (!AProp.IsStored(AInstance, fresh)) return;
    const TPropValue value = AProp.Get(AInstance);
    switch (AProp.Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64: {
        const std::int64_t v = std::holds_alternative<std::int32_t>(value) ? std::get<std::int32_t>(value)
                                                                           : std::get<std::int64_t>(value);
        WritePropName(AProp.Name);
        // A number that has a name in the property's table is written as that name, any other as a
        // plain integer. ReadPropValue accepts both.
        const int ident = AProp.Enum ? AProp.Enum->OrdinalOfValue(v) : -1;
        if (ident >= 0) WriteIdent(AProp.Enum->Name(ident));
        else WriteInteger(v);
        return;
    }
    case TPropKind::pkFloat:
        WritePropName(AProp.Name);
        WriteFloat(std::get<double>(value));
        return;
    case TPropKind::pkText:
        WritePropName(AProp.Name);
        WriteString(std::get<WideString>(value));
        return;
    case TPropKind::pkEnum: {
        const int ordinal = std::get<TEnumValue>(value).Ordinal;
        if (ordinal < 0 || ordinal >= AProp.Enum->Count()) return; // a value outside its table has no name
        WritePropName(AProp.Name);
        WriteIdent(AProp.Enum->Name(ordinal));
        return;
    }
    case TPropKind::pkSet: {
        const std::uint64_t bits = std::get<TSetValue>(value).Bits;
        WritePropName(AProp.Name);
        WriteValue(TValueType::vaSet);
        // Only members present in the set are written, by name and not by bit, so a stream does
        // not depend on the order of the table. Bits past the table's end have no name and are
        // left out.
        for (int i = 0; i < AProp.Enum->Count() && i < 64; ++i)
            if ((bits >> i) & 1u) WriteStr(AProp.Enum->Name(i));
        WriteStr(u"");
        return;
    }
    case TPropKind::pkObject: {
        TObject* object = std::get<TObject*>(value);
        if (AProp.SubObject) {
            if (auto collection = dynamic_cast<TCollection*>(object)) {
                WritePropName(AProp.Name);
                WriteCollection(*collection);
            } else if (auto persistent = dynamic_cast<TPersistent*>(object)) {
                // A sub-object gets no value of its own: its properties follow under longer names
                // such as "Fill.Color". The path is put back afterwards, or the owner's next
                // property would be written as part of the sub-object.
                const WideString saved = FPropPath;
                FPropPath += AProp.Name + u".";
                WriteProperties(*persistent);
                FPropPath = saved;
            }
            return;
        }
        auto component = dynamic_cast<TComponent*>(object);
        if (!component || component->Name().empty()) return; // nothing a reader could find it by
        WideString name = component->Name();
        // A component that belongs to another owner is written as "Owner.Name", which
        // ResolveFixups looks up in two steps. The root, what it owns and components without an
        // owner go by their plain name.
        if (component->Owner() && component->Owner() != FRoot && component != FRoot) {
            if (component->Owner()->Name().empty()) return;
            name = component->Owner()->Name() + u"." + name;
        }
        WritePropName(AProp.Name);
        WriteIdent(name);
        return;
    }
    case TPropKind::pkEvent: {
        const TMethod method = std::get<TMethod>(value);
        WritePropName(AProp.Name);
        WriteIdent(method.Code->Name);
        return;
    }
    }
}

void TWriter::WriteProperties(TPersistent& AInstance)
{
    if (const TClassInfo* info = AInstance.ClassInfo())
        for (const TPropInfo* prop : info->Properties()) WriteProperty(AInstance, *prop);
    AInstance.DefineProperties(*this);
}

// The layout is class name, component name, properties, list end, children in the same form, list
// end. Both ends are written even when a list is empty, because ReadComponentData reads two lists
// every time.
void TWriter::WriteComponent(TComponent& AComponent)
{
    if (!AComponent.ClassInfo()) throw EWriteError(u"A class without registration cannot be written");
    AComponent.SetState(csWriting, true);
    WriteStr(AComponent.ClassName());
    WriteStr(AComponent.Name());
    const TFreshFloats* savedFresh = FFreshFloats;
    FFreshFloats = FreshFloats(*AComponent.ClassInfo());
    WriteProperties(AComponent);
    // Put back once the properties are done, so that a component written from inside another's
    // property returns to the outer one's values. Each child looks up its own.
    FFreshFloats = savedFresh;
    WriteListEnd();
    AComponent.GetChildren([this](TComponent* AChild) { WriteComponent(*AChild); }, FRoot);
    WriteListEnd();
    AComponent.SetState(csWriting, false);
}

void TWriter::WriteDescendent(TComponent& ARoot)
{
    // Must be set before anything is written: WriteProperty compares owners with it to decide how
    // a reference is named, and GetChildren receives it.
    FRoot = &ARoot;
    WriteRaw(kFormSignature, 4);
    WriteComponent(ARoot);
}

// ---------------------------------------------------------------- [SECTION] Reader: values

std::uint8_t TReader::ReadByte()
{
    std::uint8_t b;
    FStream.ReadBuffer(&b, 1);
    return b;
}

void TReader::ReadSignature()
{
    char sig[4];
    // The count is tested first, so a stream shorter than four bytes is refused without comparing
    // bytes that were never read.
    if (FStream.Read(sig, 4) != 4 || std::memcmp(sig, kFormSignature, 4) != 0)
        throw EReadError(u"Invalid stream format");
}

TValueType TReader::ReadValue()
{
    const std::uint8_t b = ReadByte();
    // Refuses bytes beyond the last known type, so the switches on the result only meet values the
    // enumeration has.
    if (b > kMaxValueType) PropValueError();
    return static_cast<TValueType>(b);
}

// Looks at the next byte without consuming it. A zero ends a list of properties, children or items
// alike; ReadListEnd still has to be called to step over it.
bool TReader::EndOfList()
{
    const std::uint8_t b = ReadByte();
    FStream.Seek(-1, TSeekOrigin::soCurrent);
    return b == 0;
}

// Peeks at the type so that the caller can choose a method, which then reads the type byte again
// itself.
TValueType TReader::NextValue()
{
    const TValueType v = ReadValue();
    FStream.Seek(-1, TSeekOrigin::soCurrent);
    return v;
}

void TReader::CheckValue(TValueType AValue)
{
    if (ReadValue() != AValue) PropValueError();
}

void TReader::PropValueError() { throw EReadError(kInvalidPropertyValue); }

std::uint32_t TReader::ReadLength()
{
    std::uint8_t b[4];
    FStream.ReadBuffer(b, 4);
    const std::uint32_t n = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
    // A length beyond the bytes that are there is a broken stream, found
    // before anything is allocated for it.
    if (n > FStream.Remaining()) throw EReadError(u"Stream read error");
    return n;
}

// Reads the digits that follow a type byte already consumed. A type that is not an integer is
// refused before any more bytes are read.
std::int64_t TReader::ReadIntegerPayload(TValueType AType)
{
    int size;
    switch (AType) {
    case TValueType::vaInt8: size = 1; break;
    case TValueType::vaInt16: size = 2; break;
    case TValueType::vaInt32: size = 4; break;
    case TValueType::vaInt64: size = 8; break;
    default: PropValueError();
    }
    std::uint8_t b[8];
    FStream.ReadBuffer(b, size);
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[i];
    // Sign-extend from the payload's width.
    const int shift = 64 - 8 * size;
    // For a one-byte FE the shift is 56: FE moves to the top byte, and the signed shift back
    // copies its sign bit down, giving -2. For eight bytes the shift is 0 and the value stays as
    // it is.
    return static_cast<std::int64_t>(v << shift) >> shift;
}

std::int64_t TReader::ReadInteger() { return ReadIntegerPayload(ReadValue()); }

// The prefix is optional and WriteComponent writes none. A byte whose upper half is F is a prefix
// with flags in its lower half; any other byte is already the length of the class name and is put
// back.
void TReader::ReadPrefix(std::uint8_t& AFlags, std::int32_t& APosition)
{
    AFlags = 0;
    APosition = -1;
    const std::uint8_t b = ReadByte();
    if ((b & 0xF0) != 0xF0) {
        FStream.Seek(-1, TSeekOrigin::soCurrent);
        return;
    }
    AFlags = b & 0x0F;
    if (AFlags & ffChildPos) {
        const TValueType t = ReadValue();
        if (t != TValueType::vaInt8 && t != TValueType::vaInt16 && t != TValueType::vaInt32) PropValueError();
        APosition = static_cast<std::int32_t>(ReadIntegerPayload(t));
    }
}

// Whole numbers are accepted as well as floats, so a stream may hold 3 as an integer for a float
// property. Values that are not finite pass through here; ReadPropValue refuses them.
double TReader::ReadFloat()
{
    const TValueType t = ReadValue();
    switch (t) {
    case TValueType::vaExtended: {
        std::uint8_t b[10];
        FStream.ReadBuffer(b, 10);
        return ExtendedToDouble(b);
    }
    case TValueType::vaDouble: {
        std::uint8_t b[8];
        FStream.ReadBuffer(b, 8);
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64: return static_cast<double>(ReadIntegerPayload(t));
    default: PropValueError();
    }
}

WideString TReader::ReadStr()
{
    // A short string (at most 255 bytes: names of classes, components and
    // properties) is read into the stack: a form read has thousands.
    const std::uint8_t n = ReadByte();
    char bytes[256];
    FStream.ReadBuffer(bytes, n);
    return Utf8ToWide(std::string_view(bytes, n));
}

WideString TReader::ReadString()
{
    const TValueType t = ReadValue();
    switch (t) {
    case TValueType::vaString:
    case TValueType::vaLString: {
        // The short form has a one-byte count, so it never asks for more than 255 bytes; the long
        // form's count is checked against the rest of the stream by ReadLength.
        const std::uint32_t n = t == TValueType::vaString ? ReadByte() : ReadLength();
        std::string bytes(n, '\0');
        FStream.ReadBuffer(bytes.data(), n);
        return AnsiToWide(bytes);
    }
    case TValueType::vaWString: {
        const std::uint32_t n = ReadLength(); // checked once more as units below
        // ReadLength compared the count as bytes, but each unit takes two: 6 units with 10 bytes
        // left pass there and fail here. The product is made in 64 bits, where doubling a 32-bit
        // count cannot overflow.
        if (std::uint64_t(n) * 2 > std::uint64_t(FStream.Remaining())) throw EReadError(u"Stream read error");
        std::vector<std::uint8_t> bytes(static_cast<size_t>(n) * 2);
        FStream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        WideString text(n, u'\0');
        for (std::uint32_t i = 0; i < n; ++i) text[i] = static_cast<WideChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return text;
    }
    case TValueType::vaUTF8String: {
        const std::uint32_t n = ReadLength();
        std::string bytes(n, '\0');
        FStream.ReadBuffer(bytes.data(), n);
        return Utf8ToWide(bytes);
    }
    default: PropValueError();
    }
}

WideString TReader::ReadIdent()
{
    switch (ReadValue()) {
    case TValueType::vaIdent: return ReadStr();
    case TValueType::vaFalse: return u"False";
    case TValueType::vaTrue: return u"True";
    case TValueType::vaNull: return u"Null";
    case TValueType::vaNil: return u"nil";
    default: PropValueError();
    }
}

bool TReader::ReadBoolean()
{
    const TValueType t = ReadValue();
    if (t != TValueType::vaTrue && t != TValueType::vaFalse) PropValueError();
    return t == TValueType::vaTrue;
}

std::vector<std::uint8_t> TReader::ReadBinary()
{
    CheckValue(TValueType::vaBinary);
    return FStream.ReadBytes(ReadLength());
}

// Checks before seeking, so a count that runs past the end is reported here and not by some later
// read.
void TReader::SkipBytes(std::int64_t ACount)
{
    if (ACount > FStream.Remaining()) throw EReadError(u"Stream read error");
    FStream.Seek(ACount, TSeekOrigin::soCurrent);
}

void TReader::SkipValue() { SkipValue(0); }

// Adds the depth this reader started at to the depth inside its own stream, so the limit covers
// nested readers together.
void TReader::CheckDepth(int ADepth, WideStringView AWhere) const
{
    if (FBaseDepth + ADepth > kMaxFormNesting) ThrowNestingTooDeep(AWhere);
}

// Steps over one value of whatever type, using only the counts in the stream and creating nothing.
// Lists and collections recurse with a greater depth, so a stream of endlessly opened lists ends
// in ENestingTooDeep instead of using up the stack.
void TReader::SkipValue(int ADepth)
{
    CheckDepth(ADepth, u"");
    const TValueType t = ReadValue();
    switch (t) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil: return;
    case TValueType::vaList:
        while (!EndOfList()) SkipValue(ADepth + 1);
        ReadListEnd();
        return;
    case TValueType::vaInt8: SkipBytes(1); return;
    case TValueType::vaInt16: SkipBytes(2); return;
    case TValueType::vaInt32:
    case TValueType::vaSingle: SkipBytes(4); return;
    case TValueType::vaExtended: SkipBytes(10); return;
    case TValueType::vaInt64:
    case TValueType::vaCurrency:
    case TValueType::vaDate:
    case TValueType::vaDouble: SkipBytes(8); return;
    case TValueType::vaString:
    case TValueType::vaIdent: SkipBytes(ReadByte()); return;
    case TValueType::vaBinary:
    case TValueType::vaLString:
    case TValueType::vaUTF8String: SkipBytes(ReadLength()); return;
    case TValueType::vaWString: SkipBytes(std::int64_t(ReadLength()) * 2); return;
    case TValueType::vaSet:
        // Set members are bare short strings, so each count byte is followed by that many bytes,
        // until the zero count of the empty name.
        for (std::uint8_t n = ReadByte(); n != 0; n = ReadByte()) SkipBytes(n);
        return;
    case TValueType::vaCollection:
        while (!EndOfList()) {
            const TValueType next = NextValue();
            // An item may start with an integer order index, which has to be consumed before the
            // list that holds its properties.
            if (next == TValueType::vaInt8 || next == TValueType::vaInt16 || next == TValueType::vaInt32) ReadInteger();
            ReadListBegin();
            while (!EndOfList()) {
                SkipBytes(ReadByte()); // property name
                SkipValue(ADepth + 1);
            }
            ReadListEnd();
        }
        ReadListEnd();
        return;
    }
}

// ---------------------------------------------------------------- [SECTION] Reader: objects and properties

void TReader::DefineProperty(WideStringView AName, const TReaderProc& AReadData, const TWriterProc&, bool)
{
    // ReadPropPath sets FPropName and clears FPropFound, then calls DefineProperties, which may
    // offer many names. The first match takes the value; without the flag, a second entry of the
    // same name would read on into the next property.
    if (FPropFound || !AReadData || !SameText(AName, FPropName)) return;
    FPropFound = true;
    AReadData(*this);
}

void TReader::DefineBinaryProperty(WideStringView AName, const TStreamProc& AReadData, const TStreamProc&, bool)
{
    if (FPropFound || !AReadData || !SameText(AName, FPropName)) return;
    FPropFound = true;
    const std::vector<std::uint8_t> bytes = ReadBinary();
    TMemoryStream data;
    if (!bytes.empty()) data.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // Writing left the position at the end, so it goes back to the start before the callback
    // reads.
    data.SetPosition(0);
    AReadData(data);
}

// Starts after the vaCollection byte, which the caller has consumed, and reads up to and including
// the collection's list end.
void TReader::ReadCollection(TCollection& ACollection, int ADepth)
{
    CheckDepth(ADepth, u"");
    // A stream may name the same collection twice: references waiting in
    // items about to go must not outlive them.
    FFixups.erase(std::remove_if(FFixups.begin(), FFixups.end(),
                                 [&](const TFixup& f) {
                                     auto item = dynamic_cast<TCollectionItem*>(f.Instance);
                                     return item && item->Collection() == &ACollection;
                                 }),
                  FFixups.end());
    // The stream's items replace those already there, such as ones a constructor added.
    ACollection.Clear();
    while (!EndOfList()) {
        const TValueType next = NextValue();
        if (next == TValueType::vaInt8 || next == TValueType::vaInt16 || next == TValueType::vaInt32)
            ReadInteger(); // the item's order index: items are read in stream order
        ReadListBegin();
        TCollectionItem* item = ACollection.Add();
        while (!EndOfList()) ReadProperty(*item, ADepth + 1);
        ReadListEnd();
    }
    ReadListEnd();
}

// Reads the value as the property's kind demands and sets it. Floats, sub-collections and
// component references return early because they report or store their result differently; the
// other kinds meet at the Set call at the end.
void TReader::ReadPropValue(TPersistent& AInstance, const TPropInfo& AProp, int ADepth)
{
    TPropValue value;
    switch (AProp.Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64: {
        const TValueType t = NextValue();
        std::int64_t v;
        // A name is accepted only if the property has a table of names, and it must be in that
        // table. A 64-bit payload is accepted only for a pkInt64 property.
        if (t == TValueType::vaIdent && AProp.Enum) {
            const int ordinal = AProp.Enum->OrdinalOf(ReadIdent());
            if (ordinal < 0) PropValueError();
            v = AProp.Enum->Value(ordinal);
        } else if (t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32
                   || (t == TValueType::vaInt64 && AProp.Kind == TPropKind::pkInt64)) {
            v = ReadInteger();
        } else {
            PropValueError();
        }
        if (AProp.Kind == TPropKind::pkInteger) {
            // The value is still 64 bits wide here, so one from the name table that does not fit
            // is refused instead of being cut to 32 bits.
            if (v < INT32_MIN || v > INT32_MAX) PropValueError();
            value = static_cast<std::int32_t>(v);
        } else {
            value = v;
        }
        break;
    }
    case TPropKind::pkFloat: {
        // No float property holds what is not a finite number: the text
        // form has no way to write one, so a form holding it could no
        // longer be saved, copied or converted.
        const double v = ReadFloat();
        if (!std::isfinite(v))
            throw EReadError(kInvalidPropertyValue + u": " + AProp.Name + u" is "
                             + (std::isnan(v) ? u"not a number" : u"infinite"));
        if (AProp.Set(AInstance, v) != TSetPropResult::spSet)
            throw EReadError(kInvalidPropertyValue + u": " + AProp.Name + u" cannot hold " + FloatToStr(v));
        return;
    }
    case TPropKind::pkText: value = ReadString(); break;
    case TPropKind::pkEnum: {
        const int ordinal = AProp.Enum->OrdinalOf(ReadIdent());
        if (ordinal < 0) PropValueError();
        value = TEnumValue{ordinal};
        break;
    }
    case TPropKind::pkSet: {
        CheckValue(TValueType::vaSet);
        std::uint64_t bits = 0;
        for (WideString name = ReadStr(); !name.empty(); name = ReadStr()) {
            const int ordinal = AProp.Enum->OrdinalOf(name);
            // Bits has room for 64 members, and a shift by 64 or more would be undefined in C++.
            if (ordinal < 0 || ordinal >= 64) PropValueError();
            bits |= std::uint64_t(1) << ordinal;
        }
        value = TSetValue{bits};
        break;
    }
    case TPropKind::pkObject: {
        const TPropValue current = AProp.Get(AInstance);
        auto collection = dynamic_cast<TCollection*>(std::get<TObject*>(current));
        if (AProp.SubObject) {
            // Only a collection has a value directly under its name. Other sub-objects are reached
            // through dotted names in ReadPropPath, so a value for the sub-object itself is an
            // error.
            if (!collection || NextValue() != TValueType::vaCollection) PropValueError();
            // Consumes the vaCollection byte that NextValue only looked at, since ReadCollection
            // starts at the first item.
            ReadValue();
            ReadCollection(*collection, ADepth + 1);
            return;
        }
        const TValueType t = ReadValue();
        if (t == TValueType::vaNil) {
            value = static_cast<TObject*>(nullptr);
            break;
        }
        if (t != TValueType::vaIdent) PropValueError();
        // Components the stream names may come later in it.
        FFixups.push_back({&AInstance, &AProp, ReadStr()});
        return;
    }
    case TPropKind::pkEvent: {
        const TValueType t = ReadValue();
        if (t == TValueType::vaNil) {
            value = std::monostate();
            break;
        }
        if (t != TValueType::vaIdent) PropValueError();
        const WideString name = ReadStr();
        const TClassInfo* rootClass = FRoot ? FRoot->ClassInfo() : nullptr;
        const TMethodInfo* method = rootClass ? rootClass->FindMethod(name) : nullptr;
        // Events are bound to methods registered for the root's class, whichever component has the
        // event, so a name missing there stops this property.
        if (!method) throw EReadError(u"Method " + name + u" of " + AProp.Name + u" does not exist");
        value = TMethod{FRoot, method};
        break;
    }
    }
    if (AProp.Set(AInstance, value) != TSetPropResult::spSet) PropValueError();
}

// Follows a dotted name from object to object. For "Fill.Gradient.Points" the first two rounds
// fetch Fill and then its Gradient, and the third finds no further dot and reads the value into
// Points.
void TReader::ReadPropPath(TPersistent& AInstance, const WideString& AName, int ADepth)
{
    TPersistent* instance = &AInstance;
    WideStringView rest = AName;
    for (;;) {
        const size_t dot = rest.find(u'.');
        const WideStringView part = rest.substr(0, dot);
        const TClassInfo* info = instance->ClassInfo();
        const TPropInfo* prop = info ? info->FindProperty(part) : nullptr;
        if (dot == WideStringView::npos) {
            // A read-only property that is no sub-object cannot be set, so it is treated like an
            // unknown one and offered to DefineProperties.
            if (prop && !(prop->ReadOnly && !prop->SubObject)) {
                ReadPropValue(*instance, *prop, ADepth);
                return;
            }
            // Only the last part of the path is kept, because DefineProperties is called on the
            // object that owns the entry and knows it by its short name.
            FPropName = WideString(part);
            FPropFound = false;
            instance->DefineProperties(*this);
            if (FPropFound) return;
            break;
        }
        if (!prop || prop->Kind != TPropKind::pkObject) break;
        const TPropValue value = prop->Get(*instance);
        auto next = dynamic_cast<TPersistent*>(std::get<TObject*>(value));
        if (!next) break;
        instance = next;
        rest = rest.substr(dot + 1);
    }
    // The value is stepped over before the error is raised, so a value that is broken or nested
    // too deep is reported as that and not as a missing property.
    SkipValue(ADepth);
    throw EReadError(u"Property " + AName + u" does not exist");
}

void TReader::ReadProperty(TPersistent& AInstance, int ADepth)
{
    const WideString name = ReadStr();
    // Taken after the name, so that going back lands on the value's type byte, where SkipValue
    // starts.
    const std::int64_t valueStart = FStream.Position();
    try {
        // A reader the property starts (its own reader, or a setter that
        // reads) nests where this object stands.
        const TReadNestingScope nested(FBaseDepth + ADepth, u"");
        ReadPropPath(AInstance, name, ADepth);
    } catch (const EClassNotFound&) {
        // Neither this error nor the nesting one below is offered to OnError: both end the whole
        // read, whatever a handler would say.
        throw;
    } catch (const ENestingTooDeep&) {
        throw;
    } catch (const Exception& e) {
        bool handled = false;
        // Without a handler, handled stays false and the error goes on to the caller. Only a
        // handler that sets it lets the read continue with the next property.
        if (OnError) OnError(*this, e.Message(), handled);
        if (!handled) throw;
        // Go back to the value and step over it whole, so a property that
        // failed half-way leaves the stream in step; a value that cannot
        // even be skipped is a broken stream, and that propagates.
        FStream.SetPosition(valueStart);
        SkipValue(ADepth);
    }
}

// Reads the two lists WriteComponent writes, properties and then children. csReading covers only
// the component's own properties and is off again before its first child is read. Children count
// one level deeper.
void TReader::ReadComponentData(TComponent& AInstance, int ADepth)
{
    CheckDepth(ADepth, Describe(AInstance));
    AInstance.SetState(csReading, true);
    while (!EndOfList()) ReadProperty(AInstance, ADepth);
    ReadListEnd();
    AInstance.SetState(csReading, false);
    while (!EndOfList()) ReadChild(AInstance, ADepth + 1);
    ReadListEnd();
}

void TReader::ReadChild(TComponent& AParent, int ADepth)
{
    std::uint8_t flags;
    std::int32_t position;
    ReadPrefix(flags, position);
    const WideString className = ReadStr();
    WideString name = ReadStr();
    CheckDepth(ADepth, name.empty() ? className : name + u": " + className);
    const TClassInfo* info = FRegistry.FindClass(className);
    if (!info || !info->IsComponent()) {
        // Recorded before the throw because no child exists yet, so the handler further down,
        // which fills in the name for later errors, is not reached.
        FErrorComponent = name.empty() ? className : name;
        throw EClassNotFound(u"Class " + className + u" not found");
    }
    // Every child is created with the root, however deep it stands; its place in the tree comes
    // from SetParentComponent. References and fields are later looked up by name through the root.
    TComponent* child = info->Create(FRoot);
    // The length of FLoaded before this child. Everything read inside the child is appended after
    // it, so cutting back to this length drops the child and its descendants together.
    const size_t mark = FLoaded.size();
    try {
        child->SetState(csLoading, true);
        FLoaded.push_back(child);
        if (OnSetName) OnSetName(*this, child, name);
        child->SetName(name);
        child->SetParentComponent(&AParent);
        ReadComponentData(*child, ADepth);
    } catch (...) {
        // The innermost component sets the name first, and the outer levels that the exception
        // passes through leave it alone, so the error names the component where it arose.
        if (FErrorComponent.empty()) FErrorComponent = name.empty() ? className : name;
        // The child and everything read inside it go with it.
        FLoaded.resize(mark);
        // Waiting references may point into the child about to be deleted. All can go, as the
        // exception ends the whole read and ResolveFixups will not run.
        FFixups.clear();
        delete child;
        throw;
    }
}

// Runs once the whole tree exists, so a reference may name a component that came later in the
// stream. A plain name is tried as the root itself, then among the root's components, then
// globally.
void TReader::ResolveFixups()
{
    for (const TFixup& f : FFixups) {
        TComponent* target = nullptr;
        const size_t dot = f.Name.find(u'.');
        if (dot == WideString::npos) {
            // The test for an empty name keeps an empty reference from matching a root that has no
            // name.
            target = SameText(FRoot->Name(), f.Name) && !f.Name.empty() ? FRoot : FRoot->FindComponent(f.Name);
            if (!target) target = FindGlobalComponent(f.Name);
        } else if (TComponent* owner = FindGlobalComponent(f.Name.substr(0, dot))) {
            // For "Form2.Edit1", Form2 is looked up globally and Edit1 inside it. Only the first
            // dot splits the name.
            target = owner->FindComponent(f.Name.substr(dot + 1));
        }
        // An unresolved name leaves the property as it was.
        if (target) (void)f.Prop->Set(*f.Instance, static_cast<TObject*>(target));
    }
    FFixups.clear();
}

// Points the registered fields of the root's class at the components of the same name. A field
// with no such component keeps the value it had.
void TReader::BindFields()
{
    const TClassInfo* rootClass = FRoot->ClassInfo();
    if (!rootClass) return;
    for (const TFieldInfo* field : rootClass->Fields()) {
        TComponent* component = FRoot->FindComponent(field->Name);
        // A field of another type than its component would be a lie that
        // the form's code trusts, so the form does not load.
        if (component && !field->Set(*FRoot, component)) {
            FErrorComponent = component->Name();
            throw EReadError(u"Field " + field->Name + u" cannot hold a " + component->ClassName());
        }
    }
}

// Leaves the stream just after the class name, where ReadRootComponent goes on with the
// component's name.
WideString TReader::ReadRootClassName()
{
    ReadSignature();
    std::uint8_t flags;
    std::int32_t position;
    ReadPrefix(flags, position);
    return ReadStr();
}

// Reads a stream into a root the caller has made. The order matters: the tree first, then
// references and fields, which need all components, and Loaded last, when everything is connected.
void TReader::ReadRootComponent(TComponent& ARoot)
{
    FRoot = &ARoot;
    FLoaded.clear();
    FFixups.clear();
    FErrorComponent.clear();
    ReadRootClassName(); // the root's class is not checked
    WideString name = ReadStr();
    ARoot.SetState(csLoading, true);
    FLoaded.push_back(&ARoot);
    try {
        // A form read at run time takes a name no other top-level component
        // has, by appending _1, _2, ...
        if (!name.empty() && FindGlobalComponent(name) && FindGlobalComponent(name) != &ARoot) {
            const WideString base = name;
            // The suffix is always added to the first name: if Form1 and Form1_1 are taken, the
            // next try is Form1_2, not Form1_1_2.
            for (int i = 1; FindGlobalComponent(name); ++i) name = base + u"_" + IntToStr(i);
        }
        ARoot.SetName(name);
        ReadComponentData(ARoot, 0);
        ResolveFixups();
        BindFields();
    } catch (...) {
        if (FErrorComponent.empty()) FErrorComponent = name.empty() ? ARoot.ClassName() : name;
        // The root is the caller's and is not deleted here, so its loading and reading states are
        // reset, as are those of children still alive. Children that failed are already off this
        // list and deleted.
        for (TComponent* c : FLoaded) {
            c->SetState(csLoading, false);
            c->SetState(csReading, false);
        }
        FLoaded.clear();
        throw;
    }
    // The list is moved into a local before the calls below, so the loop does not depend on the
    // member while Loaded runs code of the components.
    const std::vector<TComponent*> loaded = std::move(FLoaded);
    FLoaded.clear();
    // What Loaded reads (a style sheet's file) nests inside this read: a
    // file that names itself ends at the limit instead of recursing on.
    const TReadNestingScope nested(FBaseDepth + 1, Describe(ARoot));
    // The order is that of reading: the root first, and each parent before its children. This
    // stands outside the try block, so an exception from Loaded leaves the tree as read.
    for (TComponent* c : loaded) c->Loaded();
}
