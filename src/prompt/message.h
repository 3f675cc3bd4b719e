// The personal message as it is stored in the prompt.
#pragma once

#include <string>
#include <string_view>

// The message made safe for a batch line and for PROMPT: DOS reads > < | there as redirection and pipes and
// % as the start of a variable, so > becomes $G, < becomes $L, | becomes $B and % becomes %%; PROMPT reads $
// as the start of a meta-code, so $ becomes $$. Every other character stays as typed.
std::string BatchSafeMessage(std::string_view message);
