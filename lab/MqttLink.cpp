/*
 * Runs one mosquitto client on a thread that connects, drives the network loop and publishes. Run
 * alternates between connecting and resting until CloseAsked_ is set, then, if still connected,
 * empties the outbox and sends the farewell. The static callbacks fire inside the library calls of
 * that thread, so Connected_, Refusal_ and Unconfirmed_ need no lock. The closing flags are shared
 * with the caller: Mutex_ guards them and Told_ signals their changes.
 */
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
constexpr auto kLongestPause = 60s;
// Events handed to the library before the broker confirms them: the rest wait in the outbox,
// which has a bound.
constexpr int kMostUnconfirmed = 100;

// A broker drops an older connection when a new one comes with the same client ID; the random
// suffix keeps two clients with the same bench name from pushing each other out.
std::string ClientId(const TLabSettings& Settings) {
    std::random_device Random;
    char Suffix[16];
    std::snprintf(Suffix, sizeof Suffix, "%08x", Random());
    return "quillon6-" + Settings.Bench + "-" + Suffix;
}

// Only MOSQ_ERR_ERRNO leaves its reason in errno, so the caller must hand over errno as it stood
// right after the failed call.
std::string ErrorText(int Code, int Errno) {
    if (Code == MOSQ_ERR_ERRNO) {
        return std::strerror(Errno);
    }
    return mosquitto_strerror(Code);
}

}  // namespace

TMqttLink::TMqttLink(const TLabSettings& Settings, TLabMessage Will, std::string Subscribe,
                     TLabOutbox& Outbox, TMqttLinkHandlers Handlers)
    : Settings_(Settings),
      Subscribe_(std::move(Subscribe)),
      Outbox_(Outbox),
      Handlers_(std::move(Handlers)) {
    mosquitto_lib_init();
    // The true asks for a clean session: the broker remembers no subscription, so OnConnect has to
    // subscribe each time. The last argument comes back to the callbacks as Self.
    Client_ = mosquitto_new(ClientId(Settings_).c_str(), true, this);
    mosquitto_int_option(Client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // Messages are handed to it from this link's thread only; the library must lock all the same.
    mosquitto_threaded_set(Client_, true);
    // The will travels in the connect packet, so it must be set before the thread first connects.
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
    // Started last, because Run uses the client at once and its options and callbacks must be in
    // place.
    Thread_ = std::thread([this] { Run(); });
}

TMqttLink::~TMqttLink() {
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        CloseAsked_ = true;
    }
    Told_.notify_all();
    // After Close the thread is already joined. In either case the client may be destroyed only
    // once Run has stopped using it.
    if (Thread_.joinable()) {
        Thread_.join();
    }
    mosquitto_destroy(Client_);
    mosquitto_lib_cleanup();
}

bool TMqttLink::Close(TLabMessage Farewell, std::chrono::milliseconds Wait) {
    std::unique_lock<std::mutex> Lock(Mutex_);
    // A second call keeps the first farewell.
    if (!CloseAsked_) {
        CloseAsked_ = true;
        Farewell_ = std::move(Farewell);
    }
    Told_.notify_all();
    Told_.wait_for(Lock, Wait, [this] { return Closed_; });
    CloseGaveUp_ = true;
    // Read before the lock is released: what the thread still gets done after the wait ran out
    // counts as not sent.
    const bool AllSent = Closed_ && AllSent_;
    Lock.unlock();
    Told_.notify_all();
    if (Thread_.joinable()) {
        Thread_.join();
    }
    return AllSent;
}

bool TMqttLink::Closing() const {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    return CloseAsked_;
}

void TMqttLink::Rest(std::chrono::milliseconds Pause) {
    std::unique_lock<std::mutex> Lock(Mutex_);
    // The condition is checked before waiting too, so a close asked for earlier ends the rest at
    // once.
    Told_.wait_for(Lock, Pause, [this] { return CloseAsked_; });
}

void TMqttLink::Lost(const std::string& Why) {
    Connected_ = false;
    // Tells the first failure and each loss after a connection; further failed attempts in the
    // same outage stay silent, even when their reason differs.
    if (!Said_ || SaidUp_) {
        Said_ = true;
        SaidUp_ = false;
        Handlers_.State(false, Why);
    }
}

void TMqttLink::Send() {
    while (Unconfirmed_ < kMostUnconfirmed) {
        std::optional<TLabMessage> Next = Outbox_.Take();
        if (!Next) {
            return;
        }
        const int Code = mosquitto_publish(Client_, nullptr, Next->Topic.c_str(),
                                           static_cast<int>(Next->Payload.size()),
                                           Next->Payload.data(), Next->Qos, Next->Retain);
        if (Code == MOSQ_ERR_SUCCESS && Next->Qos > 0) {
            ++Unconfirmed_;
        }
    }
}

void TMqttLink::Run() {
    auto Pause = std::chrono::milliseconds(kFirstPause);
    while (!Closing()) {
        // A reason left from the last attempt must not explain this one.
        Refusal_.clear();
        Unconfirmed_ = 0;
        // Success here only means the attempt is under way; the broker's answer arrives through
        // OnConnect during the loop below.
        int Code = mosquitto_connect_async(Client_, Settings_.Host.c_str(), Settings_.Port,
                                           kKeepAliveSecs);
        std::string Why;
        if (Code != MOSQ_ERR_SUCCESS) {
            Why = ErrorText(Code, errno);
        } else {
            const auto Began = std::chrono::steady_clock::now();
            while (!Closing()) {
                // Waits up to 50 ms for network activity, which sets the pace at which new outbox
                // messages and a close request are noticed.
                Code = mosquitto_loop(Client_, 50, 1);
                if (Code != MOSQ_ERR_SUCCESS) {
                    Why = ErrorText(Code, errno);
                    break;
                }
                if (Connected_) {
                    Pause = kFirstPause;
                    Send();
                } else if (std::chrono::steady_clock::now() - Began > kAnswerWait) {
                    Why = "no answer from the broker";
                    break;
                }
            }
            // Leaves without Lost, so that closing is not told as a loss and a live connection can
            // still serve the farewell.
            if (Closing()) {
                break;
            }
        }
        // The broker's or the log's own words say more than the loop's general error code, so they
        // go first.
        Lost(Refusal_.empty() ? Why : Refusal_);
        Rest(Pause);
        // Failed attempts are followed by pauses of 1, 2, 4, 8, 16 and 32 s; the next would be 64
        // s and is held at 60. A connection sets it back to 1 s.
        Pause = std::min<std::chrono::milliseconds>(Pause * 2, kLongestPause);
    }

    // Closing: what waits, then the farewell, while the connection lasts and Close waits.
    bool AllSent = false;
    // Without a connection nothing is sent and AllSent stays false, which Close returns.
    if (Connected_) {
        std::optional<TLabMessage> Farewell;
        {
            const std::lock_guard<std::mutex> Lock(Mutex_);
            Farewell = Farewell_;
        }
        for (;;) {
            Send();
            // The farewell waits for an empty outbox, so that no older status follows it.
            if (Outbox_.Empty() && Farewell) {
                mosquitto_publish(Client_, nullptr, Farewell->Topic.c_str(),
                                  static_cast<int>(Farewell->Payload.size()),
                                  Farewell->Payload.data(), Farewell->Qos, Farewell->Retain);
                ++Unconfirmed_;
                Farewell.reset();
            }
            // An empty outbox is not enough: confirmations may be due, and the library may still
            // hold bytes to write.
            if (!Farewell && Outbox_.Empty() && Unconfirmed_ == 0 &&
                !mosquitto_want_write(Client_)) {
                AllSent = true;
                break;
            }
            {
                const std::lock_guard<std::mutex> Lock(Mutex_);
                if (CloseGaveUp_) {
                    break;
                }
            }
            if (mosquitto_loop(Client_, 50, 1) != MOSQ_ERR_SUCCESS || !Connected_) {
                break;
            }
        }
        mosquitto_disconnect(Client_);
        mosquitto_loop(Client_, 50, 1);
    }
    {
        // Both are set under one lock, so Close never sees Closed_ without its result.
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Closed_ = true;
        AllSent_ = AllSent;
    }
    Told_.notify_all();
}

void TMqttLink::OnConnect(mosquitto*, void* Self, int Code) {
    auto& Link = *static_cast<TMqttLink*>(Self);
    // Connected_ stays false; Run leaves its loop on an error or the timeout and passes this text
    // to Lost.
    if (Code != 0) {
        Link.Refusal_ = mosquitto_connack_string(Code);
        return;
    }
    Link.Connected_ = true;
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
    static_cast<TMqttLink*>(Self)->Connected_ = false;
}

void TMqttLink::OnPublish(mosquitto*, void* Self, int) {
    auto& Link = *static_cast<TMqttLink*>(Self);
    Link.Unconfirmed_ = std::max(Link.Unconfirmed_ - 1, 0);
}

void TMqttLink::OnMessage(mosquitto*, void* Self, const mosquitto_message* Message) {
    auto& Link = *static_cast<TMqttLink*>(Self);
    // The payload is taken by its length, as it need not end in a zero, and copied because the
    // library frees the message after the callback.
    Link.Handlers_.Message(Message->topic, std::string(static_cast<const char*>(Message->payload),
                                                       static_cast<size_t>(Message->payloadlen)));
}

void TMqttLink::OnLog(mosquitto*, void* Self, int Level, const char* Text) {
    // A later error replaces an earlier one, so Run finds the last one logged.
    if ((Level & MOSQ_LOG_ERR) != 0) {
        static_cast<TMqttLink*>(Self)->Refusal_ = Text;
    }
}

}  // namespace quillon
