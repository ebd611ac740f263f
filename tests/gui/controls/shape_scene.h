// shape_scene.h - a fake scene host with a root for the shape tests, and
// painting one object onto its recording canvas.
#pragma once

#include "tests/gui/core/paint_probe.h"

#include <initializer_list>
#include <string>
#include <vector>

struct TShapeScene {
    TShapeScene()
    {
        EnsurePaintClasses();
        root = new TzfVisualObject(&host);
        root->SetBounds(0, 0, 400, 400);
        host.AddObject(root);
    }

    // A W x H object of class T at the origin of the root.
    template <class T>
    T* Add(float W, float H)
    {
        auto* object = new T(&host);
        object->SetBounds(0, 0, W, H);
        object->SetParent(root);
        return object;
    }

    std::vector<std::string>& Log() { return host.Recorder().Log; }

    // The object's own painting steps alone, as the scene runs them; the
    // log lines that start with one of the prefixes.
    std::vector<std::string> Paint(TzfVisualObject& AObject, std::initializer_list<const char*> APrefixes)
    {
        Log().clear();
        host.Recorder().SetMatrix(IdentityMatrix);
        AObject.BeforePaint();
        AObject.Paint();
        AObject.AfterPaint();
        return LinesOf(Log(), APrefixes);
    }

    // The whole tree as the host paints it, effects included.
    void PaintTree()
    {
        host.DirtyRects = {zfRect(0, 0, 400, 400)};
        Log().clear();
        root->PaintChildren();
    }

    TFakeSceneHost host{400, 400};
    TzfVisualObject* root = nullptr;
};
