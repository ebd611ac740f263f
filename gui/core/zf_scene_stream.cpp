// zf_scene_stream.cpp - objects written to and read from binary and text
// form streams: saving, loading, cloning, creating by class name, and the
// splitter that cuts a text into its top-level objects.
//
// [SECTION] Binary
// [SECTION] Text
// [SECTION] The splitter

#include "gui/core/zf_scene_object.h"

#include "framework/filer.h"
#include "framework/form_text.h"
#include "gui/core/zf_scene_internal.h"
#include "gui/core/zf_scene_visual.h"
#include "gui/core/zf_utils.h"

// Clears a component's name for the life of the guard, so that a stream
// written meanwhile carries an empty name, and restores it on every path out.
class TNameClearer {
public:
    explicit TNameClearer(TComponent& AComponent) : FComponent(AComponent), FName(AComponent.Name())
    {
        FComponent.SetName(u"");
    }
    ~TNameClearer()
    {
        try {
            FComponent.SetName(FName);
        } catch (const EComponentError&) {
            // A component read meanwhile took the name; the object stays
            // unnamed rather than failing out of a destructor.
        }
    }
    TNameClearer(const TNameClearer&) = delete;
    TNameClearer& operator=(const TNameClearer&) = delete;

private:
    TComponent& FComponent;
    WideString FName;
};

// ---------------------------------------------------------------- [SECTION] Binary

void TzfObject::ReaderSetName(TReader&, TComponent*, WideString& AName) { AName.clear(); }

void TzfObject::ReaderError(TReader&, const WideString&, bool& AHandled) { AHandled = true; }

void TzfObject::SaveToBinStream(TStream& AStream)
{
    TNameClearer unnamed(*this);
    TWriter writer(AStream);
    writer.WriteDescendent(*this);
}

void TzfObject::LoadFromBinStream(TStream& AStream)
{
    TReader reader(AStream);
    reader.OnSetName = &TzfObject::ReaderSetName;
    reader.OnError = &TzfObject::ReaderError;
    reader.ReadRootComponent(*this);
}

TzfObject* zfReadCopy(const TzfObject& AOf, TStream& AData, TComponent* AOwner)
{
    const TClassInfo* info = AOf.ClassInfo();
    auto* clone = dynamic_cast<TzfObject*>(info ? info->Create(AOwner) : nullptr);
    if (!clone) throw EClassNotFound(u"Class " + AOf.ClassName() + u" not found");
    try {
        TReader reader(AData);
        reader.OnSetName = &TzfObject::ReaderSetName;
        reader.ReadRootComponent(*clone);
    } catch (...) {
        // Nobody holds the half-read copy: it goes rather than lingering
        // with the owner.
        delete clone;
        throw;
    }
    return clone;
}

TzfObject* TzfObject::Clone(TComponent* AOwner)
{
    TMemoryStream data;
    SaveToBinStream(data);
    data.SetPosition(0);
    return zfReadCopy(*this, data, AOwner);
}

TzfObject* CreateObjectFromBinStream(TComponent* AOwner, TStream& AStream, WideString* AError)
{
    TzfObject* object = nullptr;
    try {
        const std::int64_t start = AStream.Position();
        TReader peek(AStream);
        const TClassInfo* info = ClassRegistry().FindClass(peek.ReadRootClassName());
        if (!info) return nullptr;
        TComponent* made = info->Create(AOwner);
        object = dynamic_cast<TzfObject*>(made);
        if (!object) {
            delete made;
            return nullptr;
        }
        AStream.SetPosition(start);
        object->LoadFromBinStream(AStream);
        return object;
    } catch (const ENestingTooDeep&) {
        delete object;
        throw;
    } catch (const Exception& e) {
        if (AError) *AError = e.Message();
    } catch (...) {
        if (AError) *AError = u"it cannot be read";
    }
    // With an owner the object stays with it; without one nobody else
    // could ever free it.
    if (object && !AOwner) delete object;
    return nullptr;
}

// ---------------------------------------------------------------- [SECTION] Text

static void TextToBinary(TStream& AText, TMemoryStream& ABinary)
{
    ObjectTextToBinary(AText, ABinary);
    ABinary.SetPosition(0);
}

void TzfObject::SaveToStream(TStream& AStream)
{
    TMemoryStream binary;
    SaveToBinStream(binary);
    binary.SetPosition(0);
    ObjectBinaryToText(binary, AStream);
}

void TzfObject::SaveToStreamNoNames(TStream& AStream)
{
    std::vector<std::unique_ptr<TNameClearer>> unnamed;
    for (int i = 0; i < GetChildrenCount(); ++i) unnamed.push_back(std::make_unique<TNameClearer>(*GetChild(i)));
    SaveToStream(AStream);
}

void TzfObject::LoadFromStream(TStream& AStream)
{
    TMemoryStream binary;
    TextToBinary(AStream, binary);
    TNameClearer unnamed(*this);
    TReader reader(binary);
    reader.ReadRootComponent(*this);
}

TzfObject* LoadObjectFromStream(TzfObject* AObject, TStream& AStream)
{
    try {
        TMemoryStream binary;
        TextToBinary(AStream, binary);
        if (!AObject) return nullptr;
        AObject->LoadFromBinStream(binary);
        return AObject;
    } catch (const ENestingTooDeep&) {
        throw;
    } catch (...) {
        return nullptr;
    }
}

static TzfObject* CreateFromText(TComponent* AOwner, TStream& AStream)
{
    if (!AOwner) {
        TMemoryStream binary;
        TextToBinary(AStream, binary);
        return CreateObjectFromBinStream(nullptr, binary);
    }
    TMemoryStream main;
    std::vector<std::unique_ptr<TMemoryStream>> pieces;
    SplitObjectsInStream(AStream, main, pieces);
    main.SetPosition(0);
    TMemoryStream binary;
    TextToBinary(main, binary);
    TzfObject* top = CreateObjectFromBinStream(AOwner, binary);
    if (!top) return nullptr;
    try {
        // Each piece is read one level deeper than the object it goes into.
        const TReadNestingScope nested(ReadNesting() + 1, top->ClassName());
        for (auto& piece : pieces) {
            piece->SetPosition(0);
            // Only a designer names the pieces; at run time they stay unnamed.
            if (TzfObject* child = CreateFromText(AOwner, *piece)) {
                if (zfDesigner) child->SetName(zfDesigner->UniqueName(AOwner, child->ClassName()));
                top->AddObject(child);
            }
            piece.reset();
        }
    } catch (const ENestingTooDeep&) {
        // Refused whole: the pieces read so far go with the top object.
        delete top;
        throw;
    }
    return top;
}

TzfObject* CreateObjectFromStream(TComponent* AOwner, TStream& AStream)
{
    try {
        return CreateFromText(AOwner, AStream);
    } catch (const ENestingTooDeep&) {
        throw;
    } catch (...) {
        return nullptr;
    }
}

void TzfObject::CloneChildFromStream(TStream& AStream)
{
    TzfObject* loaded = CreateObjectFromStream(this, AStream);
    if (!loaded || loaded->GetChildrenCount() == 0) return;
    DeleteChildren();
    while (loaded->GetChildrenCount() > 0) {
        TzfObject* child = loaded->GetChild(0);
        // A visual child is locked: it is a part of this object now, not
        // something to pick on its own.
        if (TzfVisualObject* visual = child->GetVisual()) visual->SetLocked(true);
        child->SetStored(false);
        child->SetParent(this);
    }
    // The aligned children were laid out for the loaded object's size;
    // this object's own size moves them from there.
    TzfVisualObject* self = GetVisual();
    TzfVisualObject* holder = loaded->GetVisual();
    if (self && holder) {
        self->SetReferenceSize(holder->Width(), holder->Height());
        self->Realign();
    }
}

// ---------------------------------------------------------------- [SECTION] The splitter

static WideString FirstWord(const WideString& ALine)
{
    const WideString trimmed = Trim(ALine);
    return trimmed.substr(0, trimmed.find(u' '));
}

// The line that opens a collection item: "item" alone or with its stored
// index ("item [2]"). A property named Item ("Item = 1") is no header.
static bool IsItemHeader(const WideString& ALine)
{
    const WideString trimmed = Trim(ALine);
    if (trimmed.size() < 4 || !SameText(trimmed.substr(0, 4), u"item")) return false;
    const WideString rest = Trim(trimmed.substr(4));
    return rest.empty() || (trimmed[4] == u' ' && rest.front() == u'[');
}

void SplitObjectsInStream(TStream& AStream, TMemoryStream& AMain, std::vector<std::unique_ptr<TMemoryStream>>& APieces)
{
    static const std::string kBom = "\xEF\xBB\xBF";
    std::string text;
    try {
        const std::int64_t size = AStream.Remaining();
        text.resize(static_cast<size_t>(size));
        AStream.ReadBuffer(text.data(), size);
    } catch (...) {
        return;
    }
    const bool utf8 = text.compare(0, 3, kBom) == 0;
    if (utf8) text.erase(0, 3);
    auto toWide = [&](const std::string& A) { return utf8 ? Utf8ToWide(A) : AnsiToWide(A); };
    auto toBytes = [&](const WideString& A) { return utf8 ? WideToUtf8(A) : WideToAnsi(A); };

    std::string main = utf8 ? kBom : "";
    std::string piece;
    int depth = 0;
    int itemDepth = 0;
    bool inPiece = false;
    bool first = true;
    for (std::string& line : FormTextLines(text)) {
        const WideString wide = toWide(line);
        const WideString word = FirstWord(wide);
        // The blocks of collection items close with "end" as well; they are
        // counted apart so they do not end an object.
        if (IsItemHeader(wide)) ++itemDepth;
        const bool isEnd = SameText(word, u"end") || SameText(word, u"end>");
        const bool closesItem = isEnd && itemDepth > 0;
        if (!first && SameText(word, u"object")) {
            // A nested header loses its name; one without a name stays as
            // it is, so it can still be read.
            if (wide.find(u':') != WideString::npos) line = toBytes(ClearResObjectName(wide));
            ++depth;
            if (!inPiece && depth == 1) piece = utf8 ? kBom : "";
            inPiece = true;
        }
        (inPiece ? piece : main) += line + "\r\n";
        if (closesItem) {
            --itemDepth;
        } else if (isEnd) {
            if (depth == 1) {
                inPiece = false;
                auto stream = std::make_unique<TMemoryStream>();
                stream->WriteBuffer(piece.data(), static_cast<std::int64_t>(piece.size()));
                APieces.push_back(std::move(stream));
                piece.clear();
            }
            --depth;
        }
        first = false;
    }
    AMain.WriteBuffer(main.data(), static_cast<std::int64_t>(main.size()));
}
