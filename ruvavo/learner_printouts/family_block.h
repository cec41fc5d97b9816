#pragma once

#include <functional>

namespace tavro {

struct print_form_store;

struct family_block_options {
    bool afrikaans = false; // labels and status texts in the document's language
    bool short_form = false; // rows 0 to 17 only: up to the parents
    bool learners = false;   // the family's learners in the school (dv_leerders)
    bool compact = false;    // rows at 0.8 of their height (dv_gesin)
    // Starts the next page (header and learner heading) when the grid reaches the page's foot;
    // the grid goes on there with its heading row.
    std::function<void()> new_page;
    // The width the block takes, its cell margins included, in twips; 0: the width of the
    // learner pages' other blocks.
    double width = 0;
};

// The family record in the family buffer as one framed grid of two columns of labels and
// values, in druk_grid(0), printed centred at the current position. No value is cut: a text
// too wide for its column goes on in a row of its own below it.
void print_family_block(print_form_store& store, const family_block_options& options);

} // namespace tavro
