/*
 * Fills the table of page openers, so that numbers 1 to 5 each lead to one detail page.
 */
#include "ruvavo/staff/staff_detail_pages.h"

#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk412_prg.h"
#include "ruvavo/staff/sk413_prg.h"
#include "ruvavo/staff/sk414_prg.h"
#include "ruvavo/staff/sk415_prg.h"
#include "ruvavo/staff/sk416_prg.h"

namespace tavro {

namespace {

// The page lives on the stack and exec() returns once it is closed, so the page's reference to the
// member need not outlast this call.
template <typename Page> void show_page(QWidget* owner, opened_staff_records& member)
{
    Page page(member, owner);
    page.exec();
}

} // namespace

void install_staff_detail_pages()
{
    sk411_inlees::detail_pages[1] = show_page<sk412_prg>;
    sk411_inlees::detail_pages[2] = show_page<sk413_prg>;
    sk411_inlees::detail_pages[3] = show_page<sk414_prg>;
    sk411_inlees::detail_pages[4] = show_page<sk415_prg>;
    sk411_inlees::detail_pages[5] = show_page<sk416_prg>;
}

} // namespace tavro
