// Forms_published.cpp - the faces under the program's class names.

#include "app/Forms_published.h"

void RegisterPublishedForms(TClassRegistry& ARegistry)
{
    RegisterGeneralModClass<TGeneralModPublished>(ARegistry);
    RegisterFormMainDbInstallClass<TFormMainDbInstallPublished>(ARegistry);
    RegisterFormMessageClass<TFormMessagePublished>(ARegistry);
}
