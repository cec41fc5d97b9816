#pragma once

namespace tavro {

// Sets the detail pages behind the general-details window's page buttons.
void install_staff_detail_pages();

} // namespace tavro
