// SPDX-License-Identifier: MIT
#include "media/backends/web/WebSoundOutput.h"

#include "media/backends/web/WaveBytes.h"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <map>
#include <string>

using emscripten::val;

namespace {
// The outputs by the token of the sound they wait for: a promise may answer after its output
// has moved on to another sound, or is gone.
std::map<int, WebSoundOutput*>& waiting()
{
    static std::map<int, WebSoundOutput*> outputs;
    return outputs;
}
int lastToken = 0;

// The page's audio context, made once; a browser without Web Audio, or one that refuses
// another context, gives undefined, with why in *reason.
EM_JS(int, eapprox_make_audio_context, (), {
    try {
        const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
        if (!Context)
            return 0;
        return Emval.toHandle(new Context());
    } catch (error) {
        return Emval.toHandle(String(error));
    }
});

val sharedContext(QString* reason)
{
    static val context = [] {
        const int handle = eapprox_make_audio_context();
        return handle ? val::take_ownership(reinterpret_cast<emscripten::EM_VAL>(handle))
                      : val::undefined();
    }();
    if (context.isUndefined())
        *reason = QStringLiteral("this browser has no Web Audio");
    else if (context.isString())
        *reason = QString::fromStdString(context.as<std::string>());
    else
        return context;
    return val::undefined();
}

QString describe(const val& error)
{
    return QString::fromStdString(val::global("String")(error).as<std::string>());
}
} // namespace

EMSCRIPTEN_BINDINGS(eapprox_web_sound)
{
    emscripten::function("eapproxChimeDecoded", &WebSoundOutput::decoded);
    emscripten::function("eapproxChimeNotDecoded", &WebSoundOutput::notDecoded);
}

WebSoundOutput::WebSoundOutput(QObject* parent)
    : QObject(parent), context_(val::undefined()), buffer_(val::undefined()),
      source_(val::undefined())
{
}

WebSoundOutput::~WebSoundOutput()
{
    stop();
    forget();
}

bool WebSoundOutput::hasDevice(QString* reason)
{
    if (context_.isUndefined())
        context_ = sharedContext(reason);
    return !context_.isUndefined();
}

void WebSoundOutput::forget()
{
    waiting().erase(token_);
    token_ = 0;
    buffer_ = val::undefined();
    playWhenDecoded_ = false;
}

void WebSoundOutput::setSound(std::shared_ptr<const Pcm> pcm)
{
    forget();
    if (!pcm || context_.isUndefined())
        return;
    const QByteArray bytes = WaveBytes::of(*pcm);
    // A copy in the browser's own memory: the decoder takes the array buffer over.
    const val view = val(emscripten::typed_memory_view(
        std::size_t(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData())));
    const val file = val::global("Uint8Array").new_(view);
    token_ = ++lastToken;
    waiting()[token_] = this;
    const val fulfilled = val::module_property("eapproxChimeDecoded").call<val>("bind", val::null(), token_);
    const val rejected = val::module_property("eapproxChimeNotDecoded").call<val>("bind", val::null(), token_);
    context_.call<val>("decodeAudioData", file["buffer"]).call<val>("then", fulfilled, rejected);
}

void WebSoundOutput::decoded(int token, val buffer)
{
    const auto found = waiting().find(token);
    if (found == waiting().end())
        return;
    WebSoundOutput* output = found->second;
    waiting().erase(found);
    output->buffer_ = buffer;
    if (output->playWhenDecoded_) {
        output->playWhenDecoded_ = false;
        output->start();
    }
}

void WebSoundOutput::notDecoded(int token, val error)
{
    const auto found = waiting().find(token);
    if (found == waiting().end())
        return;
    WebSoundOutput* output = found->second;
    waiting().erase(found);
    output->playWhenDecoded_ = false;
    // Said with the next chime: the line about a failing device is written from takeProblem().
    output->problem_ = QStringLiteral("the browser cannot decode it: %1").arg(describe(error));
}

void WebSoundOutput::play()
{
    if (context_.isUndefined())
        return;
    // A context made before the page was used waits for a user's action; it is asked again
    // with each chime, which a click has asked for.
    if (context_["state"].as<std::string>() != "running")
        context_.call<val>("resume");
    const std::string state = context_["state"].as<std::string>();
    if (state == "closed")
        problem_ = QStringLiteral("the audio context is closed");
    else if (state != "running" && !val::global("navigator")["userActivation"].isUndefined() &&
             !val::global("navigator")["userActivation"]["hasBeenActive"].as<bool>())
        problem_ = QStringLiteral("the browser lets the page play sound only once it has been used");
    if (buffer_.isUndefined()) {
        playWhenDecoded_ = token_ != 0;
        return;
    }
    start();
}

void WebSoundOutput::start()
{
    stop();
    source_ = context_.call<val>("createBufferSource");
    source_.set("buffer", buffer_);
    source_.call<val>("connect", context_["destination"]);
    source_.call<void>("start");
}

void WebSoundOutput::stop()
{
    playWhenDecoded_ = false;
    if (source_.isUndefined())
        return;
    // A source that has ended may be stopped again; one never started may not, and there is none.
    source_.call<void>("stop");
    source_.call<void>("disconnect");
    source_ = val::undefined();
}

QString WebSoundOutput::takeProblem()
{
    QString problem = problem_;
    problem_.clear();
    return problem;
}
