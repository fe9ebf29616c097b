// The document model reaching up into the renderers.
#include "render/render_context.h"
