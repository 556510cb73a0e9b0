/*
 * Counts scanned lines and calls the pump once every kLinesPerPump lines. PumpMessages is used
 * when no pump is given.
 */
#include "engine/control_flow/scan_pacer.h"

#include "engine/support/message_pump.h"

namespace engine {

ScanPacer::ScanPacer(std::function<void()> pump)
    : pump_(pump ? std::move(pump) : std::function<void()>(PumpMessages)) {}

void ScanPacer::CountLine() {
  if (++lines_ % kLinesPerPump == 0) pump_();
}

}  // namespace engine
