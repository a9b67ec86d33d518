#include "testing/producte2e/product_e2e.h"
