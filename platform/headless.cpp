// STUB: replaced by the display's owner.
#include "platform/headless.h"
namespace tovik {
void HeadlessBackend::PushKey(const std::string&) {}
void HeadlessBackend::PushText(const std::string&) {}
void HeadlessBackend::PushPointer(int, int, int) {}
void HeadlessBackend::PushClockStep(double) {}
void HeadlessBackend::ResetPointer() {}
PointerReading HeadlessBackend::ReadPointer() { return pointer_; }
std::string HeadlessBackend::ReadKey() { return {}; }
double HeadlessBackend::Seconds() { return now_; }
bool HeadlessBackend::WaitForInput(double) { return false; }
bool HeadlessBackend::ApplyNonKey() { return false; }
}  // namespace tovik
