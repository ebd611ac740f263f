// Must not compile: a float property has no declared default in the stream
// format, so Default() on one is refused at compile time instead of being
// ignored. Built with -DCONTROL it is the same registration without the
// Default(), which must compile, so the refusal is the only error.
#include "framework/class_registry.h"

class TDial : public TComponent {
public:
    using TComponent::TComponent;
    float Angle() const { return FAngle; }
    void SetAngle(float AValue) { FAngle = AValue; }

private:
    float FAngle = 90;
};

void RegisterDial(TClassRegistry& ARegistry)
{
    auto c = ARegistry.AddClass<TDial, TComponent>(u"TDial");
#ifdef CONTROL
    c.Property(u"Angle", &TDial::Angle, &TDial::SetAngle).StoredUnlessDefault(90);
#else
    c.Property(u"Angle", &TDial::Angle, &TDial::SetAngle).Default(90);
#endif
}
