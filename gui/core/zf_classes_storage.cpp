// zf_classes_storage.cpp - the store of named, typed values and its stream
// form: a form-stream signature, the names "Root" and "", then each value's
// name and tagged value, and two list ends. Only this store reads these
// streams.
//
// [SECTION] TzfStorageItem
// [SECTION] TzfStorage

#include "gui/core/zf_classes.h"
#include "gui/core/zf_classes_internal.h"

#include "framework/filer.h"
#include "framework/streams.h"

#include <cstring>

// ---------------------------------------------------------------- [SECTION] TzfStorageItem

namespace {

constexpr std::uint8_t Tag(TValueType AType) { return static_cast<std::uint8_t>(AType); }

} // namespace

TzfStorageItem::TzfStorageItem() = default;
TzfStorageItem::~TzfStorageItem() = default;

// These are the same kinds that WriteItem writes. Keep the two lists in step: a kind accepted here
// but not written there would leave a name without a value in the stream, and the loader would
// take the next name for the value.
bool TzfStorageItem::HasValue() const
{
    switch (static_cast<TValueType>(FValueType)) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaExtended:
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaBinary:
    case TValueType::vaSingle:
    case TValueType::vaWString: return true;
    default: return false;
    }
}

// Only the kind and its own field change. A text or stream from an earlier kind stays in memory,
// and FValueType alone decides what WriteItem writes.
void TzfStorageItem::SetAsInteger(std::int32_t AValue)
{
    FValueType = Tag(TValueType::vaInt32);
    FInteger = AValue;
}

void TzfStorageItem::SetAsFloat(float AValue)
{
    FValueType = Tag(TValueType::vaSingle);
    FFloat = AValue;
}

void TzfStorageItem::SetAsString(WideStringView AValue)
{
    FValueType = Tag(TValueType::vaWString);
    FText = WideString(AValue);
}

// Nothing is converted: an item holding the integer 1 answers false.
bool TzfStorageItem::GetAsBool() const { return FValueType == Tag(TValueType::vaTrue); }

void TzfStorageItem::SetAsBool(bool AValue) { FValueType = Tag(AValue ? TValueType::vaTrue : TValueType::vaFalse); }

// Asking for the stream makes the item binary, whatever it held: after SetAsInteger(5) and this
// call it is saved as a binary value. The stream is made once and then reused; the item owns it.
TMemoryStream& TzfStorageItem::GetAsStream()
{
    FValueType = Tag(TValueType::vaBinary);
    if (!FStream) FStream = std::make_unique<TMemoryStream>();
    return *FStream;
}

void TzfStorageItem::WriteItem(TWriter& AWriter) const
{
    switch (static_cast<TValueType>(FValueType)) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32: AWriter.WriteInteger(FInteger); return;
    case TValueType::vaExtended:
    case TValueType::vaSingle: AWriter.WriteFloat(FFloat); return;
    case TValueType::vaString:
    case TValueType::vaLString: AWriter.WriteString(FText); return;
    case TValueType::vaWString: zfWriteWideString(AWriter, FText); return;
    case TValueType::vaFalse:
    case TValueType::vaTrue: AWriter.WriteValue(static_cast<TValueType>(FValueType)); return;
    case TValueType::vaBinary: {
        const std::int64_t size = FStream ? FStream->Size() : 0;
        AWriter.WriteBinary(FStream ? FStream->Bytes().data() : nullptr, static_cast<std::uint32_t>(size));
        return;
    }
    default: return;
    }
}

void TzfStorageItem::ReadItem(TReader& AReader)
{
    // The kind is only looked at here. ReadInteger, ReadFloat and ReadString take the tag
    // themselves, while the branches that call ReadValue take it explicitly.
    const TValueType type = AReader.NextValue();
    switch (type) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
        FInteger = static_cast<std::int32_t>(AReader.ReadInteger());
        break;
    case TValueType::vaExtended: FFloat = static_cast<float>(AReader.ReadFloat()); break;
    case TValueType::vaSingle: {
        AReader.ReadValue();
        std::uint8_t b[4];
        AReader.Stream().ReadBuffer(b, 4);
        // The four bytes come lowest first: 00 00 80 3F gives 0x3F800000, which is 1.0. memcpy
        // moves the bits unchanged, where a cast would convert the number.
        const std::uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
        std::memcpy(&FFloat, &bits, 4);
        break;
    }
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString: FText = AReader.ReadString(); break;
    case TValueType::vaUTF8String:
        // How the writer keeps an 8-bit text with characters beyond ASCII.
        FText = AReader.ReadString();
        // HasValue and WriteItem do not know vaUTF8String; kept under that kind, the text would
        // vanish at the next save.
        FValueType = Tag(TValueType::vaLString);
        return;
    case TValueType::vaFalse:
    case TValueType::vaTrue: AReader.ReadValue(); break;
    case TValueType::vaBinary: {
        const std::vector<std::uint8_t> bytes = AReader.ReadBinary();
        TMemoryStream& stream = GetAsStream();
        stream.Clear();
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        break;
    }
    default:
        // A kind the item cannot hold: skipped whole, so the next name is
        // read where it starts.
        AReader.SkipValue();
        return;
    }
    FValueType = Tag(type);
}

// ---------------------------------------------------------------- [SECTION] TzfStorage

TzfStorage::TzfStorage() : FNames(std::make_unique<TzfWideStringList>()) {}

TzfStorage::~TzfStorage()
{
    // The list stores bare pointers and frees no objects, so the items made in GetValues are freed
    // here.
    for (int i = 0; i < FNames->Count(); ++i) delete static_cast<TzfStorageItem*>(FNames->GetObject(i));
}

// A name not found gets a new item, so even a lookup adds one. The items live on the heap, so a
// returned reference outlasts later additions to the list.
TzfStorageItem& TzfStorage::GetValues(WideStringView AName)
{
    const int i = FNames->IndexOf(AName);
    if (i >= 0) return *static_cast<TzfStorageItem*>(FNames->GetObject(i));
    auto item = std::make_unique<TzfStorageItem>();
    // The item is released only after AddObject has returned; an exception there still frees it.
    FNames->AddObject(WideString(AName), item.get());
    return *item.release();
}

void TzfStorage::SaveToStream(TStream& AStream) const
{
    // Written into memory first, then in one write.
    TMemoryStream buffer;
    TWriter writer(buffer);
    buffer.WriteBuffer(kFormSignature, 4);
    writer.WriteStr(u"Root");
    writer.WriteStr(u"");
    for (int i = 0; i < FNames->Count(); ++i) {
        const auto* item = static_cast<const TzfStorageItem*>(FNames->GetObject(i));
        if (!item->HasValue()) continue;
        writer.WriteStr(FNames->Get(i));
        item->WriteItem(writer);
    }
    // The first list end stops the loop in LoadFromStream and is read there; the second is left
    // unread by it.
    writer.WriteListEnd();
    writer.WriteListEnd();
    AStream.WriteBuffer(buffer.Bytes().data(), buffer.Size());
}

// Loading merges: nothing is cleared, so values whose names are not in the stream stay, and a name
// that is there reuses the item of that name.
void TzfStorage::LoadFromStream(TStream& AStream)
{
    TReader reader(AStream);
    std::uint8_t signature[4];
    AStream.ReadBuffer(signature, 4); // not checked: only this store writes it
    reader.ReadStr();
    reader.ReadStr();
    while (!reader.EndOfList()) {
        const WideString name = reader.ReadStr();
        GetValues(name).ReadItem(reader);
    }
    reader.ReadListEnd();
}

// The stream form is complete in memory before fmCreate touches the disk, so an exception while an
// item is written leaves an existing file as it was.
void TzfStorage::SaveToFile(WideStringView AFileName) const
{
    TMemoryStream buffer;
    SaveToStream(buffer);
    TFileStream file(AFileName, TFileMode::fmCreate);
    file.WriteBuffer(buffer.Bytes().data(), buffer.Size());
}

void TzfStorage::LoadFromFile(WideStringView AFileName)
{
    TMemoryStream buffer;
    buffer.LoadFromFile(AFileName);
    LoadFromStream(buffer);
}
