#include "hydrogen/eos.hpp"
