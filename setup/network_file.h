#pragma once

#include "common/services/data_path_tool.h"

#include <QString>

#include <array>

namespace tavro::setup {

// The network file "network.dta" and what QUORIN-LINK keeps beside it in the local settings
// folder: the network and local alternatives "network.ntw" and "network.lcl", and the record
// of the paths "briskel.dta". Every file is written to a work file renamed over it, so a
// failed write leaves the old file whole; the failure is reported with the file's name.

// "THE FILE <path> COULD NOT BE WRITTEN!" with the error icon, in the program's language.
void report_unwritten(const QString& path);

QString network_ntw_file();
QString network_lcl_file();
QString briskel_paths_file();

// The eight data paths in the order of the network file's lines (items 1 to 8).
std::array<QString*, 8> network_data_paths();

// Whether the network file exists and is whole.
bool network_file_is_whole();

// Reads the network file's items into the data paths; an item the file does not hold leaves
// its path as it was. A damaged file is kept aside and gives its whole lines. False when there
// is no file or no line to read.
bool read_network_paths();

// One line of the network file in the bare form: the path itself, or the path in double
// quotes when the bare form could not carry it (a comma, or a leading double quote).
QString bare_network_line(const QString& path);

// Writes the eight data paths, each in double quotes, as the network file, then copies it
// over network.ntw for the choice "N" and over network.lcl for "L". False when a write failed.
bool store_network_file(const QString& network_choice);
// Sets the data path of an item (1 to 8; another number sets none) and rewrites the network
// file from the eight paths in the bare form; the alternatives stay as they are.
bool set_network_path(int item, const QString& path);
// Rewrites network.lcl from the network file with every path on drive C:.
void write_local_network_file();
// While network.ntw is missing, both alternatives are made from a whole network file.
void make_first_network_copies();
// The answer "N" or "L" copies its alternative, when it exists and is whole, over the network
// file; a damaged one is not copied, and the message names it.
void restore_network_alternative(const QString& network_choice);
// briskel.dta: today's date text, then the learner, fees, staff and time-table paths, quoted.
bool write_briskel_file();

// Creates program_data_folder\<folder> when missing; True when <install root>\<folder> holds
// the program file <program>.EXE.
bool program_installed(const QString& folder, const QString& program);
// True when <install root>\<program> holds <program>.EXE.
bool product_installed(const QString& program);
// True when the folder <install root>\<program> exists.
bool product_folder_exists(const QString& program);

} // namespace tavro::setup
