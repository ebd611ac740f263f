/*
 * Converts the message to UTF-8 once, so what() only returns it.
 */
#include "framework/exceptions.h"

#include <utility>

Exception::Exception(WideString AMessage)
    : FMessage(std::move(AMessage)), FUtf8(WideToUtf8(FMessage))
{
}
