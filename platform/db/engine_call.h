// Engine failures reach the callers of the data sets as EDatabaseError with
// the engine's message and kind, so one catch serves every data-set failure.
#pragma once

#include "platform/db/db_types.h"
#include "platform/jet/types.h"

template <typename Call> auto EngineCall(Call&& call) -> decltype(call()) {
    try {
        return call();
    } catch (const jet::Error& error) {
        throw EDatabaseError(error.message(), error.kind());
    }
}
