/*
 * Forwards image requests to one installed function, held in a file-local pointer that starts
 * null.
 */
#include "core/StandardImages.h"

namespace {

StandardImageProvider provider = nullptr;

} // namespace

const QPixmap* standardImage(StandardImage image)
{
    return provider ? provider(image) : nullptr;
}

void setStandardImageProvider(StandardImageProvider newProvider)
{
    provider = newProvider;
}
