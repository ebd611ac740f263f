// form_text_helpers.h - a component tree to and from the text form of the
// form stream, for tests that state streams as text. Header-only.
#pragma once

#include "framework/components.h"
#include "framework/filer.h"
#include "framework/form_text.h"
#include "framework/streams.h"

#include <string>

// ARoot written as a form stream and turned into its text form.
inline std::string TextOf(TComponent& ARoot)
{
    TMemoryStream binary, text;
    TWriter(binary).WriteDescendent(ARoot);
    binary.SetPosition(0);
    ObjectBinaryToText(binary, text);
    return std::string(reinterpret_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
}

// The text form AText converted and read into ARoot.
inline void LoadText(TComponent& ARoot, const std::string& AText)
{
    TMemoryStream text, binary;
    text.WriteBuffer(AText.data(), static_cast<std::int64_t>(AText.size()));
    text.SetPosition(0);
    ObjectTextToBinary(text, binary);
    binary.SetPosition(0);
    TReader(binary).ReadRootComponent(ARoot);
}
