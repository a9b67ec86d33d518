// A type's destroy held to what the type declares it does (value::Destroys): what it sent, and
// the destroy of an example's own objects before the parents it makes.
#pragma once

#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/value/destroys.h"

namespace tivrak::docsgen::lifecycle {

// Which of a destroy's declared steps must have gone out. A destroy of the object as its create
// made it meets what each step is sent for (a credential active, a stream activated): every step.
// After changes that may have undone that (the credential made inactive), a missing step may be
// right, and only those sent are held to their order.
enum class StepsDue { kEvery, kThoseSent };

// Whether what a destroy of the type's own objects sent (`sent`, in order) is what the type
// declares its destroy does: nothing that writes where it only forgets, a DELETE where it deletes
// (a write where it deletes by a request of the platform's own), a write where it deactivates or
// writes defaults, and each declared step (`due`) before it, in order. How it differs, as a
// failure's text naming the step and what was written; empty when it does not.
std::string DestroyedAsDeclared(const tfplugin::value::Destroys& declared,
                                const std::vector<testing::fakeplatform::RecordedRequest>& sent,
                                StepsDue due = StepsDue::kEvery);
// The destroy of what `d` holds under `cfg`: the type's own objects first, alone, with what that
// sent held to the declaration (DestroyedAsDeclared, the steps sent), then the other objects of
// its example (the parents it makes). A failure's text; empty when both succeed and leave nothing in the
// state.
std::string DestroyOwnFirst(tfdriver::Driver& d, const testing::fakeplatform::FakePlatform& fp, const std::string& cfg,
                            const TypeInfo& t);

}  // namespace tivrak::docsgen::lifecycle
