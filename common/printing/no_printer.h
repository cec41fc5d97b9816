#pragma once

namespace tavro {

class printer;

// Lets a paper job that finds no usable printer go to a PDF file: when the printer cannot open
// its document, the user is told so and may choose a PDF file to receive this document's pages
// instead (the next job asks again). The dialog proposes the report's own title as the name,
// in the last output folder; an existing file is replaced only after a Yes. Declining drops
// the job's output, and the report end then says nothing was printed.
void use_pdf_when_no_printer(printer& p);

} // namespace tavro
