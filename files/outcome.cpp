/*
 * Adds a later outcome's reports, changed tables and display flags to an earlier one's, and finds
 * in the reports the newest failure code (0 without one) and whether any failure ends the run.
 */
#include "files/outcome.h"

namespace tovik {

void Outcome::Append(const Outcome& later) {
  reports.insert(reports.end(), later.reports.begin(), later.reports.end());
  changed.Add(later.changed);
  upload_palette |= later.upload_palette;
  text_colour |= later.text_colour;
}

int Outcome::LastFailure() const {
  for (auto r = reports.rbegin(); r != reports.rend(); ++r) {
    if (r->kind == Report::Kind::Failure) return r->code;
  }
  return 0;
}

bool Outcome::EndsRun() const {
  for (const Report& r : reports) {
    if (r.kind == Report::Kind::Failure && r.policy == OnFailure::EndRun) return true;
  }
  return false;
}

}  // namespace tovik
