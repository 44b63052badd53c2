#include "lab/MqttLink.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

namespace quillon {

namespace {

using namespace std::chrono_literals;

// The broker takes a bench for gone after one and a half keep-alives of silence.
constexpr int kKeepAliveSecs = 10;
// A connection the broker has not answered by then is given up: a TLS handshake that fails
// tells no callback but the log.
constexpr auto kAnswerWait = 10s;
constexpr auto kFirstPause = 1s;
// How long the library waits on the network when nothing comes: a message posted meanwhile
// wakes it, so this only bounds how long a close waits to be seen.
constexpr int kLoopWaitMs = 250;
constexpr auto kLongestPause = 60s;
// Events handed to the library before the broker confirms them: the rest wait in the outbox,
// which has a bound.
constexpr int kMostUnconfirmed = 100;

std::string ClientId(const TLabSettings& Settings) {
    std::random_device Random;
    char Suffix[16];
    std::snprintf(Suffix, sizeof Suffix, "%08x", Random());
    return "quillon6-" + Settings.Bench + "-" + Suffix;
}

std::string ErrorText(int Code, int Errno) {
    if (Code == MOSQ_ERR_ERRNO) {
        return std::strerror(Errno);
    }
    return mosquitto_strerror(Code);
}

}  // namespace

TMqttLink::TMqttLink(const TLabSettings& Settings, TLabMessage Will, std::string Subscribe,
                     TMqttLinkHandlers Handlers)
    : Settings_(Settings), Subscribe_(std::move(Subscribe)), Handlers_(std::move(Handlers)) {
    mosquitto_lib_init();
    Client_ = mosquitto_new(ClientId(Settings_).c_str(), true, this);
    mosquitto_int_option(Client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // Messages are handed to it from the session's thread while this link's thread runs its
    // loop: the library locks, and a message handed in wakes the loop.
    mosquitto_threaded_set(Client_, true);
    mosquitto_will_set(Client_, Will.Topic.c_str(), static_cast<int>(Will.Payload.size()),
                       Will.Payload.data(), Will.Qos, Will.Retain);
    if (!Settings_.User.empty()) {
        mosquitto_username_pw_set(
            Client_, Settings_.User.c_str(),
            Settings_.Password.empty() ? nullptr : Settings_.Password.c_str());
    }
    if (Settings_.Tls) {
        if (Settings_.CAFile.empty()) {
            mosquitto_int_option(Client_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        } else {
            mosquitto_tls_set(Client_, Settings_.CAFile.c_str(), nullptr, nullptr, nullptr,
                              nullptr);
        }
        // The server's certificate and its name are always checked.
        mosquitto_tls_opts_set(Client_, 1, nullptr, nullptr);
        mosquitto_tls_insecure_set(Client_, false);
    }
    mosquitto_connect_callback_set(Client_, OnConnect);
    mosquitto_disconnect_callback_set(Client_, OnDisconnect);
    mosquitto_publish_callback_set(Client_, OnPublish);
    mosquitto_message_callback_set(Client_, OnMessage);
    mosquitto_log_callback_set(Client_, OnLog);
    Thread_ = std::thread([this] { Run(); });
}

TMqttLink::~TMqttLink() {
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        CloseAsked_ = true;
    }
    Told_.notify_all();
    if (Thread_.joinable()) {
        Thread_.join();
    }
    mosquitto_destroy(Client_);
    mosquitto_lib_cleanup();
}

bool TMqttLink::Close(TLabMessage Farewell, std::chrono::milliseconds Wait) {
    std::unique_lock<std::mutex> Lock(Mutex_);
    if (!CloseAsked_) {
        CloseAsked_ = true;
        Farewell_ = std::move(Farewell);
    }
    Told_.notify_all();
    Told_.wait_for(Lock, Wait, [this] { return Closed_; });
    CloseGaveUp_ = true;
    const bool AllSent = Closed_ && AllSent_;
    Lock.unlock();
    Told_.notify_all();
    if (Thread_.joinable()) {
        Thread_.join();
    }
    return AllSent;
}

bool TMqttLink::Connected() const {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    return Connected_;
}

bool TMqttLink::Closing() const {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    return CloseAsked_;
}

void TMqttLink::Rest(std::chrono::milliseconds Pause) {
    std::unique_lock<std::mutex> Lock(Mutex_);
    Told_.wait_for(Lock, Pause, [this] { return CloseAsked_; });
}

void TMqttLink::Lost(const std::string& Why) {
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Connected_ = false;
    }
    if (!Said_ || SaidUp_) {
        Said_ = true;
        SaidUp_ = false;
        Handlers_.State(false, Why);
    }
}

void TMqttLink::PostEvent(TLabMessage Message) {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    if (!Connected_ || !Outbox_.Empty() || Unconfirmed_ >= kMostUnconfirmed || !Publish(Message)) {
        Outbox_.PutEvent(std::move(Message));
    }
}

void TMqttLink::PostNewest(TLabMessage Message) {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    // An older one still waiting would be sent after it.
    if (!Connected_ || !Outbox_.Empty() || !Publish(Message)) {
        Outbox_.PutNewest(std::move(Message));
    }
}

bool TMqttLink::Publish(const TLabMessage& Message) {
    const int Code = mosquitto_publish(Client_, nullptr, Message.Topic.c_str(),
                                       static_cast<int>(Message.Payload.size()),
                                       Message.Payload.data(), Message.Qos, Message.Retain);
    if (Code != MOSQ_ERR_SUCCESS) {
        return false;
    }
    if (Message.Qos > 0) {
        ++Unconfirmed_;
    }
    return true;
}

void TMqttLink::SendWaiting() {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    while (Connected_ && Unconfirmed_ < kMostUnconfirmed) {
        std::optional<TLabMessage> Next = Outbox_.Take();
        if (!Next || !Publish(*Next)) {
            return;
        }
    }
}

void TMqttLink::Run() {
    auto Pause = std::chrono::milliseconds(kFirstPause);
    while (!Closing()) {
        Refusal_.clear();
        {
            const std::lock_guard<std::mutex> Lock(Mutex_);
            Unconfirmed_ = 0;
        }
        int Code = mosquitto_connect_async(Client_, Settings_.Host.c_str(), Settings_.Port,
                                           kKeepAliveSecs);
        std::string Why;
        if (Code != MOSQ_ERR_SUCCESS) {
            Why = ErrorText(Code, errno);
        } else {
            const auto Began = std::chrono::steady_clock::now();
            while (!Closing()) {
                Code = mosquitto_loop(Client_, kLoopWaitMs, 1);
                if (Code != MOSQ_ERR_SUCCESS) {
                    Why = ErrorText(Code, errno);
                    break;
                }
                if (Connected()) {
                    Pause = kFirstPause;
                    SendWaiting();
                } else if (std::chrono::steady_clock::now() - Began > kAnswerWait) {
                    Why = "no answer from the broker";
                    break;
                }
            }
            if (Closing()) {
                break;
            }
        }
        Lost(Refusal_.empty() ? Why : Refusal_);
        Rest(Pause);
        Pause = std::min<std::chrono::milliseconds>(Pause * 2, kLongestPause);
    }

    // Closing: what waits, then the farewell, while the connection lasts and Close waits.
    bool AllSent = false;
    std::optional<TLabMessage> Farewell;
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Farewell = Farewell_;
    }
    while (Connected()) {
        SendWaiting();
        {
            const std::lock_guard<std::mutex> Lock(Mutex_);
            if (Farewell && Outbox_.Empty() && Publish(*Farewell)) {
                Farewell.reset();
            }
            if (!Farewell && Outbox_.Empty() && Unconfirmed_ == 0 &&
                !mosquitto_want_write(Client_)) {
                AllSent = true;
            }
            if (AllSent || CloseGaveUp_) {
                break;
            }
        }
        if (mosquitto_loop(Client_, kLoopWaitMs, 1) != MOSQ_ERR_SUCCESS) {
            break;
        }
    }
    if (Connected()) {
        mosquitto_disconnect(Client_);
        mosquitto_loop(Client_, kLoopWaitMs, 1);
    }
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Closed_ = true;
        AllSent_ = AllSent;
    }
    Told_.notify_all();
}

void TMqttLink::OnConnect(mosquitto*, void* Self, int Code) {
    auto& Link = *static_cast<TMqttLink*>(Self);
    if (Code != 0) {
        Link.Refusal_ = mosquitto_connack_string(Code);
        return;
    }
    {
        const std::lock_guard<std::mutex> Lock(Link.Mutex_);
        Link.Connected_ = true;
    }
    if (!Link.Subscribe_.empty()) {
        mosquitto_subscribe(Link.Client_, nullptr, Link.Subscribe_.c_str(), 1);
    }
    if (!Link.Said_ || !Link.SaidUp_) {
        Link.Said_ = true;
        Link.SaidUp_ = true;
        Link.Handlers_.State(true, "");
    }
}

void TMqttLink::OnDisconnect(mosquitto*, void* Self, int) {
    auto& Link = *static_cast<TMqttLink*>(Self);
    const std::lock_guard<std::mutex> Lock(Link.Mutex_);
    Link.Connected_ = false;
}

void TMqttLink::OnPublish(mosquitto*, void* Self, int) {
    auto& Link = *static_cast<TMqttLink*>(Self);
    const std::lock_guard<std::mutex> Lock(Link.Mutex_);
    Link.Unconfirmed_ = std::max(Link.Unconfirmed_ - 1, 0);
}

void TMqttLink::OnMessage(mosquitto*, void* Self, const mosquitto_message* Message) {
    auto& Link = *static_cast<TMqttLink*>(Self);
    Link.Handlers_.Message(Message->topic, std::string(static_cast<const char*>(Message->payload),
                                                       static_cast<size_t>(Message->payloadlen)));
}

void TMqttLink::OnLog(mosquitto*, void* Self, int Level, const char* Text) {
    if ((Level & MOSQ_LOG_ERR) != 0) {
        static_cast<TMqttLink*>(Self)->Refusal_ = Text;
    }
}

}  // namespace quillon
