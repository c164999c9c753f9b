// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/application/Messages.h"

#include <exception>
#include <stdexcept>
#include <utility>

// Runs one event handler. An exception must never cross Qt's event loop: whatever escapes the
// handler ends it and goes to the default error display, and the program carries on.
template <typename Handler>
void runGuarded(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        Messages::HandleException(error);
    } catch (...) {
        Messages::HandleException(std::runtime_error("Unknown error"));
    }
}

// A slot for QObject::connect that calls object->handler(args...) inside the guard. The slot's
// parameters are the handler's, so a handler may take fewer arguments than the signal sends.
template <typename Object, typename... Args>
auto guardedSlot(Object* object, void (Object::*handler)(Args...))
{
    return [object, handler](Args... args) { runGuarded([&] { (object->*handler)(std::forward<Args>(args)...); }); };
}
