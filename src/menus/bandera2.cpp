// The English flag has no behaviour of its own beyond the flags' shared one (flag.cpp).
#include "menus/bandera2.hpp"
