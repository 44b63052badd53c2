#pragma once

#include <cstdint>
#include <string>

namespace quillon {

enum TBenchBoard : uint8_t { bbRelayBoard, bbADBoard };

// What the simulated bench panel reads and changes on the bench. Relays are 0..7 (PS1..PS8);
// operations are the device library's calls, 0 up to OperationCount.
class TSimulatedBenchLink {
  public:
    virtual double SupplyV(int32_t relay) const = 0;
    virtual void SetSupplyV(int32_t relay, double volts) = 0;
    virtual double NoiseV() const = 0;
    virtual void SetNoiseV(double volts) = 0;
    virtual double OffsetV() const = 0;
    virtual void SetOffsetV(double volts) = 0;
    // As the relay board holds it.
    virtual bool RelayClosed(int32_t relay) const = 0;
    virtual bool BoardPlugged(TBenchBoard board) const = 0;
    virtual void SetBoardPlugged(TBenchBoard board, bool plugged) = 0;
    virtual int32_t OperationCount() const = 0;
    virtual std::string OperationName(int32_t operation) const = 0;
    // The next count calls of the operation return code; a count of 0 cancels the order.
    virtual void FailNext(int32_t operation, uint32_t code, uint32_t count) = 0;
    virtual uint32_t FailuresLeft(int32_t operation) const = 0;
    virtual uint32_t FailureCode(int32_t operation) const = 0;
    // Every call takes this long.
    virtual uint32_t CallDelayMs() const = 0;
    virtual void SetCallDelayMs(uint32_t ms) = 0;

  protected:
    ~TSimulatedBenchLink() = default;
};

}  // namespace quillon
