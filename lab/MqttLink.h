#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "lab/LabOutbox.h"
#include "lab/LabSettings.h"

struct mosquitto;
struct mosquitto_message;

namespace quillon {

// What the link tells from its own thread; each must only hand the news over.
struct TMqttLinkHandlers {
    // Connected (Up), or not connected and why: refused, unreachable, lost, a TLS failure.
    std::function<void(bool Up, const std::string& Why)> State;
    // A message on a topic the link subscribed to.
    std::function<void(const std::string& Topic, const std::string& Payload)> Message;
};

// The bench's connection to the lab's broker, on a thread of its own: it connects, and
// reconnects after a loss with a growing pause; while connected it sends what the outbox
// holds. The broker's last will is Will; Subscribe is taken while connected.
class TMqttLink {
  public:
    TMqttLink(const TLabSettings& Settings, TLabMessage Will, std::string Subscribe,
              TLabOutbox& Outbox, TMqttLinkHandlers Handlers);
    // Ends the thread without a word to the broker: the last will tells it.
    ~TMqttLink();
    TMqttLink(const TMqttLink&) = delete;
    TMqttLink& operator=(const TMqttLink&) = delete;

    // Sends what the outbox holds and then Farewell, and disconnects, waiting at most Wait;
    // false when not all went. The thread ends.
    bool Close(TLabMessage Farewell, std::chrono::milliseconds Wait);

  private:
    void Run();
    // Waits Pause unless the link is told to close first.
    void Rest(std::chrono::milliseconds Pause);
    void Lost(const std::string& Why);
    void Send();
    bool Closing() const;

    static void OnConnect(mosquitto*, void* Self, int Code);
    static void OnDisconnect(mosquitto*, void* Self, int Code);
    static void OnPublish(mosquitto*, void* Self, int Id);
    static void OnMessage(mosquitto*, void* Self, const mosquitto_message* Message);
    static void OnLog(mosquitto*, void* Self, int Level, const char* Text);

    const TLabSettings Settings_;
    const std::string Subscribe_;
    TLabOutbox& Outbox_;
    TMqttLinkHandlers Handlers_;
    mosquitto* Client_ = nullptr;

    mutable std::mutex Mutex_;
    std::condition_variable Told_;
    bool CloseAsked_ = false;
    std::optional<TLabMessage> Farewell_;
    bool CloseGaveUp_ = false;  // Close stopped waiting: the thread ends at once
    bool Closed_ = false;       // Close's work is done
    bool AllSent_ = false;

    // The thread's own.
    bool Connected_ = false;
    bool Said_ = false;  // a state was told, so the next one is news only when it differs
    bool SaidUp_ = false;
    std::string Refusal_;  // why the broker refused, or the last error the library logged
    int Unconfirmed_ = 0;  // messages sent at QoS 1 the broker has not confirmed
    std::thread Thread_;
};

}  // namespace quillon
