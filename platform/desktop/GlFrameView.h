#pragma once
// The GPU way of showing the game: each frame's 5-6-5 pixels go up as they are into a texture,
// which is drawn into the fitted 4:3 rectangle (linear filtering, nearest at whole-number
// scales) on black. The swap never waits for the screen, so the frame timer keeps its pace.
#include "platform/PixelBuffer.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <memory>
#include <string>

class QOpenGLShaderProgram;

namespace platform {

class GlFrameView : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    explicit GlFrameView(QWidget* parent);
    ~GlFrameView() override;

    // Shows `frame` at the next paint; the frame must stay alive and unchanged until then, as the
    // game's back buffer does between two ticks.
    void present(const PixelBuffer& frame);

    // Whether the GPU way can work here: an OpenGL context can be made and renders in hardware.
    // When not, `why` says why.
    static bool available(std::string& why);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    const PixelBuffer* frame_ = nullptr;
    bool uploaded_ = true;
    int textureWidth_ = 0, textureHeight_ = 0;
    unsigned texture_ = 0;
    std::unique_ptr<QOpenGLShaderProgram> program_;
};

} // namespace platform
