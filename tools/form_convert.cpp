// form_convert.cpp - conversion between the text and binary form and the
// check that every class and property of the form is registered.

#include "tools/form_convert.h"

#include "framework/filer.h"
#include "framework/form_text.h"

#include <memory>

// Reads the binary form into objects of the registry's classes, with no
// error hook: an unknown class or property ends the check.
static void CheckAgainstRegistry(TMemoryStream& ABinary, const TClassRegistry& ARegistry)
{
    ABinary.SetPosition(0);
    TReader peek(ABinary, ARegistry);
    const WideString className = peek.ReadRootClassName();
    const TClassInfo* info = ARegistry.FindClass(className);
    if (!info || !info->IsComponent()) throw EClassNotFound(u"Class " + className + u" not found");
    std::unique_ptr<TComponent> root(info->Create(nullptr));
    ABinary.SetPosition(0);
    TReader reader(ABinary, ARegistry);
    reader.ReadRootComponent(*root);
}

bool ConvertForm(TFormDirection ADirection, TStream& AInput, TStream& AOutput, WideString& AError,
                 const TClassRegistry& ARegistry)
{
    try {
        TMemoryStream binary;
        TMemoryStream text;
        if (ADirection == TFormDirection::fdTextToBinary) {
            ObjectTextToBinary(AInput, binary);
        } else {
            binary.CopyFrom(AInput, AInput.Remaining());
        }
        CheckAgainstRegistry(binary, ARegistry);
        binary.SetPosition(0);
        if (ADirection == TFormDirection::fdTextToBinary) {
            AOutput.CopyFrom(binary, binary.Size());
        } else {
            ObjectBinaryToText(binary, text);
            text.SetPosition(0);
            AOutput.CopyFrom(text, text.Size());
        }
        return true;
    } catch (const Exception& e) {
        AError = e.Message();
        return false;
    }
}
