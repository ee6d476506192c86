/*
 * Keeps a per-thread pointer to the context in use; scopes swap it and must end in reverse order
 * of their creation.
 */
#include "objfmt/ZelkLinkContext.h"

namespace {

thread_local ZelkLinkContext* current = nullptr;

} // namespace

ZelkLinkContext& currentLinkContext()
{
    if (current)
        return *current;
    thread_local ZelkLinkContext own;
    return own;
}

ZelkLinkContextScope::ZelkLinkContextScope(ZelkLinkContext& context)
    : saved(current)
{
    current = &context;
}

ZelkLinkContextScope::~ZelkLinkContextScope()
{
    current = saved;
}
