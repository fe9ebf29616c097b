#pragma once
#include "model/template_model.h"
