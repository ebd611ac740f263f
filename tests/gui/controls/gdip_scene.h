// gdip_scene.h - shapes and effects drawn through the GDI+ canvas: a fake
// scene host for the objects, a GDI+ canvas with its own back buffer as the
// canvas they paint on, and the registrations and GDI+ start the program
// makes. For the coverage tests and the gallery; Windows only.
#pragma once

#include "tests/gui/core/fake_scene.h"

#include <cstdint>
#include <memory>

// Registers the classes (framework, scene, shapes, effects) once and
// starts GDI+ with its canvas and codec classes; false when GDI+ did not
// start.
bool StartGdipShapes();

class TGdipScene {
public:
    // A W x H GDI+ canvas cleared to APaper.
    TGdipScene(std::int32_t W, std::int32_t H, TzfColor APaper);
    ~TGdipScene();

    // A new object of class T at (X, Y), W x H, in AParent (the root when
    // nullptr). It measures on the GDI+ canvas from the start, so a text's
    // auto-size works before the first paint.
    template <class T>
    T* Add(float X, float Y, float W, float H, TzfVisualObject* AParent = nullptr)
    {
        auto* object = new T(&FHost);
        object->SetParent(AParent ? AParent : FRoot);
        object->SetTempCanvas(FCanvas.get());
        object->SetBounds(X, Y, W, H);
        return object;
    }

    // A new effect of class E on AObject.
    template <class E>
    E* AddEffect(TzfVisualObject* AObject)
    {
        auto* effect = new E(&FHost);
        effect->SetParent(AObject);
        return effect;
    }

    TzfVisualObject* Root() const { return FRoot; }
    TzfCanvas& Canvas() { return *FCanvas; }
    // Paints the whole tree, effects included, as a host paints its root.
    void Paint();
    // The back buffer's pixel (premultiplied ARGB).
    TzfColor At(std::int32_t X, std::int32_t Y) const;
    // How many pixels of [L, R) x [T, B) differ from AColor by more than
    // ATolerance in any channel.
    int Off(std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B, TzfColor AColor,
            int ATolerance = 8) const;
    // The picture as a PNG beside the program; false when it was not
    // written or does not read back at its size.
    bool SavePng(const WideString& AFileName);

private:
    TFakeSceneHost FHost;
    std::unique_ptr<TzfCanvas> FCanvas;
    TzfVisualObject* FRoot = nullptr;
    TzfColor FPaper;
};
