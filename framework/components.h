// components.h - the component model: objects, persistent objects and
// components with an owner that frees them, a name unique among the owner's
// components, an integer tag, state flags, free notification and the hooks
// through which form streams walk and rebuild a tree of components.
//
// Events are TEvent fields. A handler bound from a form stream is a
// published method of some object (TMethod: the object and the method's
// registry entry), so the stream can write it back by name; a handler set
// in code from a lambda runs the same way but is never streamed.
//
// [SECTION] TObject, TPersistent
// [SECTION] Events
// [SECTION] TComponent
// [SECTION] Collections
#pragma once

#include "framework/exceptions.h"
#include "framework/text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TClassInfo;
class TMethodInfo;
class TFiler;
class TComponent;

// A name that breaks the rules of component names, or a duplicate.
class EComponentError : public Exception { using Exception::Exception; };

// ---------------------------------------------------------------- [SECTION] TObject, TPersistent

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The registered class of the object's own type; nullptr when its type
    // was never registered.
    const TClassInfo* ClassInfo() const;
    // The registered class name, or "" for an unregistered type.
    WideString ClassName() const;
};

// An object with published properties that streams can write and read.
class TPersistent : public TObject {
public:
    // Offers properties beyond the published ones (binary data, lists)
    // under names of their own; the form-stream reader and writer call it.
    virtual void DefineProperties(TFiler& AFiler);
    // Copies ASource into this object. A class copies the sources it knows
    // in its override and passes the others on; the base asks ASource to
    // copy itself here (AssignTo), so either side may know the other. When
    // neither does (or ASource is nullptr), EConvertError "Cannot assign a
    // <source class> to a <target class>" and this object is unchanged.
    virtual void Assign(TPersistent* ASource);

protected:
    // Copies this object into ADest; the base refuses as Assign describes.
    virtual void AssignTo(TPersistent* ADest);
    [[noreturn]] void AssignError(TPersistent* ASource);
};

// ---------------------------------------------------------------- [SECTION] Events

// A published method bound to the object it runs on.
struct TMethod {
    TObject* Data = nullptr;
    const TMethodInfo* Code = nullptr;

    explicit operator bool() const { return Code != nullptr; }
    friend bool operator==(const TMethod& A, const TMethod& B) { return A.Data == B.Data && A.Code == B.Code; }
    friend bool operator!=(const TMethod& A, const TMethod& B) { return !(A == B); }
};

template <class... Args>
class TEvent {
public:
    using THandler = std::function<void(Args...)>;

    TEvent() = default;
    // A handler set in code; it runs but is not streamed.
    TEvent(THandler AHandler) : FHandler(Share(std::move(AHandler))) {}

    explicit operator bool() const { return static_cast<bool>(FHandler); }
    void operator()(Args... AArgs) const
    {
        // Held for the call: the handler may assign this very event.
        if (const auto handler = FHandler) (*handler)(AArgs...);
    }

    // The published method the handler came from; empty for code handlers.
    const TMethod& Method() const { return FMethod; }
    void Bind(const TMethod& AMethod, THandler AHandler)
    {
        FMethod = AMethod;
        FHandler = Share(std::move(AHandler));
    }
    void Clear() { Bind(TMethod(), nullptr); }

    // Whether both run the same code: the same published method, or copies
    // of the same handler set in code (two unassigned events are the same).
    bool SameCode(const TEvent& AOther) const
    {
        if (FMethod || AOther.FMethod) return FMethod.Code == AOther.FMethod.Code;
        return FHandler == AOther.FHandler;
    }

private:
    static std::shared_ptr<const THandler> Share(THandler AHandler)
    {
        if (!AHandler) return nullptr;
        return std::make_shared<const THandler>(std::move(AHandler));
    }

    // Shared by copies, so a copy can be told from another handler.
    std::shared_ptr<const THandler> FHandler;
    TMethod FMethod;
};

using TNotifyEvent = TEvent<TObject*>;

// ---------------------------------------------------------------- [SECTION] TComponent

enum class TOperation : std::uint8_t { opInsert, opRemove };

enum TComponentStateFlag : std::uint8_t {
    csLoading = 1,    // being read from a form stream; Loaded clears it
    csReading = 2,    // its properties are being read
    csWriting = 4,    // being written to a form stream
    csDestroying = 8, // its destructor runs
    csDesigning = 16, // shown in a designer
};

using TGetChildProc = std::function<void(TComponent*)>;

class TComponent : public TPersistent {
public:
    // AOwner (may be nullptr) frees the component when it is freed itself.
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    const WideString& Name() const { return FName; }
    // Throws EComponentError for a name that is no identifier or that
    // another component of the same owner holds (ASCII case ignored).
    virtual void SetName(WideStringView AValue);
    std::int32_t Tag() const { return FTag; }
    void SetTag(std::int32_t AValue) { FTag = AValue; }

    std::uint8_t ComponentState() const { return FState; }
    bool HasState(TComponentStateFlag AFlag) const { return (FState & AFlag) != 0; }
    // For the stream reader and designers, which move components in and out
    // of the loading and designing states.
    void SetState(TComponentStateFlag AFlag, bool AOn);
    // Sets or clears csDesigning here and on every owned component, down
    // the ownership tree. Components inserted later into a designing owner
    // take the state as they are inserted.
    void SetDesigning(bool AValue);

    int ComponentCount() const
    {
        PackComponents();
        return static_cast<int>(FComponents.size());
    }
    TComponent* Components(int AIndex) const
    {
        PackComponents();
        return FComponents[static_cast<size_t>(AIndex)];
    }
    // An owned component by name, ASCII case ignored; nullptr when none.
    TComponent* FindComponent(WideStringView AName) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component, last first.
    void DestroyComponents();

    // Each side is told (Notification with opRemove) when the other is
    // freed, so plain pointers between them never dangle.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Streaming hooks: the writer asks for the children to write, the
    // reader attaches each read component to the one it was nested in.
    virtual void GetChildren(const TGetChildProc& AProc, TComponent* ARoot);
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual bool HasParent() const { return false; }
    virtual void SetParentComponent(TComponent* AValue);

    // Called once a whole stream has been read; clears csLoading.
    virtual void Loaded();
    virtual void Notification(TComponent* AComponent, TOperation AOperation);

private:
    TComponent* FOwner = nullptr;
    WideString FName;
    std::int32_t FTag = 0;
    std::uint8_t FState = 0;
    // The owned components in the order of their insertion. Each knows its
    // place, so that one leaves at once whatever the order in which an
    // owner of 100,000 sees them go: its place is emptied, and the empty
    // places are closed up when they are many, or before the list is read.
    void PackComponents() const
    {
        if (FComponentHoles > 0) PackComponentsNow();
    }
    void PackComponentsNow() const;
    mutable std::vector<TComponent*> FComponents;
    mutable size_t FComponentHoles = 0;
    mutable size_t FOwnerSlot = 0;
    std::vector<TComponent*> FFreeNotifies;
};

// Watches a component for the length of a call that runs handlers: a
// handler may free the component (a click that closes its form), and the
// caller asks Alive() before touching it again.
class TLiveness : public TComponent {
public:
    explicit TLiveness(TComponent* ATarget) : TComponent(nullptr), FTarget(ATarget)
    {
        if (FTarget) FTarget->FreeNotification(this);
    }
    ~TLiveness() override
    {
        if (FTarget) FTarget->RemoveFreeNotification(this);
    }
    bool Alive() const { return FTarget != nullptr; }
    void Notification(TComponent* AComponent, TOperation AOperation) override
    {
        if (AOperation == TOperation::opRemove && AComponent == FTarget) FTarget = nullptr;
    }

private:
    TComponent* FTarget;
};

// Sets a flag for the life of a scope and puts the old value back after,
// also when the scope is left by an exception.
class TFlagScope {
public:
    TFlagScope(bool& AFlag, bool AValue) : FFlag(AFlag), FOld(AFlag) { FFlag = AValue; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

bool IsValidIdent(WideStringView AText);

// The application's top-level components (windows, data modules) by name,
// for the rule that a form read from a stream gets a name none of them has.
// Without a finder, no name is taken.
using TFindGlobalComponent = std::function<TComponent*(WideStringView AName)>;
void SetFindGlobalComponent(TFindGlobalComponent AFinder);
TComponent* FindGlobalComponent(WideStringView AName);

// ---------------------------------------------------------------- [SECTION] Collections

class TCollection;

// An item of a collection (a gradient stop, an animation key). Creating an
// item appends it to its collection; freeing it takes it out.
class TCollectionItem : public TPersistent {
public:
    explicit TCollectionItem(TCollection* ACollection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return FCollection; }
    int Index() const;
    // Moves the item within its collection; out-of-range values are capped.
    void SetIndex(int AValue);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
};

// An owned, ordered list of items of one class. Streams write it as one
// value (a list of items, each with its properties).
class TCollection : public TPersistent {
public:
    using TItemFactory = std::function<TCollectionItem*(TCollection*)>;

    // AFactory makes one item of the collection's class (which appends
    // itself); AOwner is the object the collection belongs to.
    TCollection(TPersistent* AOwner, TItemFactory AFactory);
    ~TCollection() override;

    TPersistent* Owner() const { return FOwner; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TCollectionItem* Items(int AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }
    TCollectionItem* Add() { return FFactory(this); }
    void Delete(int AIndex);
    void Clear();
    // From another collection: every item replaced by a copy (the item's
    // Assign) of the source's, in order; OnChange is told once.
    void Assign(TPersistent* ASource) override;

    // Told after items were added, removed or moved.
    TNotifyEvent OnChange;

private:
    friend class TCollectionItem;
    void Changed() { OnChange(this); }

    TPersistent* FOwner;
    TItemFactory FFactory;
    std::vector<TCollectionItem*> FItems;
    bool FClearing = false;
};
