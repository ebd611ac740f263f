// zf_scene_translate.h - the translation of the GUI library's texts: a
// process-wide language list of lines "source=translation" that text
// controls pass their texts through when they apply their style, and the
// collection of every text translated, as the raw material of a language
// file.
//
// Changing the language asks every scene of the scene list to apply its
// styles again. While a language is being dropped, Translate maps the
// translation a control shows back to its source text, so that the next
// language starts from the source texts.
#pragma once

#include "framework/text.h"
#include "gui/core/zf_classes.h"

// Drops the current language, then collects every text Translate sees.
void CollectLangStart();
// Frees the collected texts; collecting stops.
void CollectLangFinish();
// The collected texts, sorted, case-sensitive, each once; nullptr when not
// collecting. The unit keeps ownership.
TzfWideStringList* CollectLangStrings();

// Loads the language from a file of "source=translation" lines. A missing
// file changes nothing.
void LoadLangFromFile(WideStringView AFileName);
// Loads the language from copies of AStrings' lines; nothing for nullptr.
void LoadLangFromStrings(const TzfWideStrings* AStrings);
// Drops the current language: the scenes apply their styles once more
// while Translate works backwards, then the list is freed (also when a
// scene raised, which then propagates). Nothing without a language.
void ResetLang();
// Asks each scene of the scene list to apply its styles again.
void UpdateLang();

// The text to show for AText: its translation (case-sensitive lookup), its
// source text while a language is being dropped, or AText itself when the
// list has none or an empty one.
WideString Translate(const WideString& AText);

// The current language list, nullptr when none; for tests and the
// translation component. The unit keeps ownership.
const TzfWideStringList* LangStrings();
