// zf_dsgn_path.h - the path designer: a modal form in which path data is
// typed as text with a live preview.
#pragma once

class TClassRegistry;
class TComponent;
class TzfPathData;

// Opens a new designer owned by AOwner on APath's text, modally, and frees
// it again; APath takes the typed text only on OK. True on OK.
bool zfEditPathData(TzfPathData& APath, TComponent* AOwner);

void RegisterZfDsgnPath(TClassRegistry& ARegistry);
