/*
 * Shows frames through the GPU as a child widget covering the game window. present keeps only a
 * pointer to the frame and asks for a repaint. paintGL uploads the 5-6-5 pixels into a texture
 * once per present, fits the picture to the widget with its proportions kept, and draws one
 * rectangle over that area. available is checked first, by choosePresentPath, to see whether
 * hardware OpenGL is there to use.
 */
#include "GlFrameView.h"

#include "GameWindowWidget.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QSurfaceFormat>

#include <filesystem>
#include <system_error>

namespace platform {

namespace {
// Maps each corner from -1..1 to texture coordinates, flipping y so the frame's first row shows at
// the top: corner (-1, 1) samples texture point (0, 0).
const char* const VertexShader = R"(
attribute vec2 corner;
varying vec2 texturePoint;
void main()
{
    texturePoint = vec2((corner.x + 1.0) * 0.5, (1.0 - corner.y) * 0.5);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// Alpha is forced to 1 whatever the texture holds.
const char* const FragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D frame;
varying vec2 texturePoint;
void main()
{
    gl_FragColor = vec4(texture2D(frame, texturePoint).rgb, 1.0);
}
)";

// The format every game surface asks for: no waiting for the screen at the swap.
QSurfaceFormat presentFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    return format;
}
} // namespace

GlFrameView::GlFrameView(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(presentFormat());
    setFocusPolicy(Qt::NoFocus); // keys stay with the game window
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

GlFrameView::~GlFrameView()
{
    // The texture and program belong to this widget's context, so it is made current before they
    // are freed.
    makeCurrent();
    if (texture_)
        glDeleteTextures(1, &texture_);
    program_.reset();
    doneCurrent();
}

bool GlFrameView::available(std::string& why)
{
    // Without a graphics device there is no hardware OpenGL, and trying a context would load a
    // software renderer for nothing (tens of megabytes).
    std::error_code error;
    // Both checks share one error code; a failed check counts as no device.
    if (!std::filesystem::exists("/dev/dri", error) && !std::filesystem::exists("/dev/nvidiactl", error)) {
        why = "there is no graphics device (/dev/dri)";
        return false;
    }
    QOpenGLContext context;
    context.setFormat(presentFormat());
    if (!context.create()) {
        why = "no OpenGL context can be made";
        return false;
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) {
        why = "the OpenGL context cannot be used";
        return false;
    }
    // A null renderer string becomes empty, which matches no software name below.
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    context.doneCurrent();
    // A renderer in software costs more than scaling the frame ourselves.
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software"}) {
        if (name.find(software) != std::string::npos) {
            why = "OpenGL renders in software (" + name + ")";
            return false;
        }
    }
    return true;
}

void GlFrameView::present(const PixelBuffer& frame)
{
    // Only the pointer is kept, so the frame must still exist when paintGL runs.
    frame_ = &frame;
    uploaded_ = false;
    update();
}

void GlFrameView::initializeGL()
{
    initializeOpenGLFunctions();
    program_ = std::make_unique<QOpenGLShaderProgram>();
    program_->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShader);
    program_->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShader);
    program_->bindAttributeLocation("corner", 0);
    program_->link();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Reset whenever a context is set up, so the next paint allocates the texture and uploads the
    // frame again.
    textureWidth_ = textureHeight_ = 0;
    uploaded_ = false;
}

void GlFrameView::paintGL()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!frame_ || frame_->width() <= 0 || frame_->height() <= 0)
        return;
    const PixelBuffer& frame = *frame_;
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (!uploaded_) {
        // 5-6-5 pixels go up as they are; rows are two-byte aligned.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        // Storage is allocated only when the size changes; otherwise the upload overwrites the
        // texture in place.
        if (frame.width() != textureWidth_ || frame.height() != textureHeight_) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, frame.width(), frame.height(), 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
            textureWidth_ = frame.width();
            textureHeight_ = frame.height();
        }
        // When the pitch equals the width, the whole frame goes up in one call; otherwise it goes
        // up one row at a time.
        if (frame.pitch() == frame.width()) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width(), frame.height(), GL_RGB, GL_UNSIGNED_SHORT_5_6_5, frame.data());
        } else {
            for (int y = 0; y < frame.height(); ++y)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, frame.width(), 1, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, frame.row(y));
        }
        uploaded_ = true;
    }
    const qreal ratio = devicePixelRatioF();
    // Fitted in device pixels, because the viewport is in device pixels. For example, a 640x480
    // frame in a 1920x1080 area gives 1440x1080 at x = 240.
    const QRect target = fitFrame(QSize(frame.width(), frame.height()), QSize(qRound(width() * ratio), qRound(height() * ratio)));
    if (target.isEmpty())
        return;
    // Whole blocks of screen pixels per frame pixel stay sharp; other scales are smoothed.
    const bool wholeBlocks = target.width() % frame.width() == 0 && target.height() % frame.height() == 0;
    // 1280x960 from 640x480 divides evenly and stays sharp; 1440 is not a multiple of 640, so
    // 1440x1080 is smoothed.
    const GLint filter = wholeBlocks ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // The viewport counts rows from the bottom.
    const int deviceHeight = qRound(height() * ratio);
    // With a device height of 1080, a target at y = 0 of height 1080 gets a viewport bottom of 0.
    glViewport(target.x(), deviceHeight - target.y() - target.height(), target.width(), target.height());
    static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    program_->bind();
    program_->setUniformValue("frame", 0);
    program_->enableAttributeArray(0);
    program_->setAttributeArray(0, GL_FLOAT, corners, 2);
    // The four corners, drawn as a triangle strip, cover the whole viewport.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    program_->disableAttributeArray(0);
    program_->release();
}

} // namespace platform
