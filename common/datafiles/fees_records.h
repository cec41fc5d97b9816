#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// Records of the fees folder FUNDS\<yyyy>. Element 0 of every array is stored but holds no
// month, learner, grade, tariff or discount: those count from 1. Dates are 8-byte day numbers
// from 1899-12-30 (0: no date), flags -1 or 0.

inline constexpr std::size_t fee_months = 13;   // elements 0 to 12
inline constexpr std::size_t debtor_learners = 11; // elements 0 to 10
inline constexpr std::size_t grade_slots = 21;  // elements 0 to 20
inline constexpr std::size_t tariffs = 6;       // elements 0 to 5

// "kde_dta_random.txt" (key "FINKDE"): one code of the fees books; "B" codes are payment types.
struct fees_code_record {
    fixed_text<1> KD_TIPE;
    fixed_text<5> KD_KODE;
    fixed_text<30> KD_BESK;
};

// "dkm_dta_random.txt" (key "DKMDTA"): record 1 only.
struct document_number_record {
    fixed_text<10> reference_1;
    double reference_date_1;
    fixed_text<10> reference_2; // the next payment reference
    double reference_date_2;
    fixed_text<10> reference_3;
    double reference_date_3;
    fixed_text<10> reference_4;
    double reference_date_4;
};

// "pos_dta_random.txt" (key "POSDTA"): one ledger item.
struct ledger_item_record {
    fixed_text<5> PD_POS_NR;
    fixed_text<35> PD_BESK;
    fixed_text<15> PD_HOOF;
    fixed_text<5> PD_TOT_POS; // the item that totals this one
    float PD_B_I_VJ;
    float PD_B_U_VJ;
    float PD_INK_VJ;
    float PD_UIT_VJ;
    float PD_B_I_HJ;
    float PD_B_U_HJ;
    float PD_INK_HJ;
    float PD_UIT_HJ;
    float PD_B_I_NY;
    float PD_B_U_NY;
    std::int16_t PD_PROEFB;
    std::int16_t PD_BALANS;
    std::int16_t PD_JAARAF;
    std::int16_t PD_TP_FLAG;
    packed_array<float, fee_months> PD_I_F_;
    packed_array<float, fee_months> PD_I_B_;
    packed_array<float, fee_months> PD_I_W_;
    packed_array<float, fee_months> PD_U_F_;
    packed_array<float, fee_months> PD_U_B_;
    packed_array<float, fee_months> PD_U_W_;
};

// "rek_dta_random.txt" (key "REKDTA"): one bank account with nine monthly series.
struct bank_account_record {
    std::int16_t RD_REK_NR;
    fixed_text<18> account_text; // characters 3 to 20 of the older layout's account field
    std::int16_t spare_word;
    fixed_text<30> RD_BNK_NM;
    fixed_text<20> RD_BNK_TN;
    fixed_text<20> RD_BNK_FN;
    fixed_text<30> RD_BESK;
    packed_array<double, fee_months> RD_COB_;
    packed_array<double, fee_months> RD_INC_;
    packed_array<double, fee_months> RD_CNC_;
    packed_array<double, fee_months> RD_EXP_;
    packed_array<double, fee_months> RD_CCB_;
    packed_array<double, fee_months> RD_OUT_;
    packed_array<double, fee_months> RD_HST_;
    packed_array<double, fee_months> RD_BCB_;
    packed_array<double, fee_months> RD_H_C_;
};

// The 1056-byte bank account layout before the account number became a number.
struct bank_account_record_1056 {
    fixed_text<20> account; // characters 1 and 2: the account number
    fixed_text<30> RD_BNK_NM;
    fixed_text<20> RD_BNK_TN;
    fixed_text<20> RD_BNK_FN;
    fixed_text<30> RD_BESK;
    std::array<packed_array<double, fee_months>, 9> series; // in the order of the current layout
};

// "dbt_cmp_random.txt" (key "DBTCMP"): one debtor with up to ten learners.
struct debtor_record {
    fixed_text<30> DD_A_VAN;
    fixed_text<5> DD_A_VRLTR;
    fixed_text<5> DD_A_TITEL;
    fixed_text<5> DD_REK_NR; // the debtor number
    fixed_text<30> DD_R_VAN;
    fixed_text<5> DD_R_VRLTR;
    fixed_text<5> DD_R_TITEL;
    fixed_text<5> DD_R_TAAL;
    fixed_text<13> DD_R_ID_NR;
    fixed_text<20> DD_R_VRWNT;
    fixed_text<25> DD_R_ADR1;
    fixed_text<25> DD_R_ADR2;
    fixed_text<25> DD_R_ADR3;
    fixed_text<4> DD_R_KODE;
    fixed_text<15> DD_R_TEL1;
    fixed_text<15> DD_R_TEL2;
    fixed_text<100> DD_MEMO;
    float DK_AANTAL;
    packed_array<float, debtor_learners> DK_TNR_;
    std::array<fixed_text<30>, debtor_learners> DK_VAN_;
    std::array<fixed_text<30>, debtor_learners> DK_NME_;
    std::array<fixed_text<3>, debtor_learners> DK_GRD_;
    std::array<fixed_text<3>, debtor_learners> DK_KLS_;
    packed_array<double, debtor_learners> DK_DTM_;
    std::array<fixed_text<5>, debtor_learners> DK_KHS_;
    std::array<fixed_text<5>, debtor_learners> DK_BUS_;
    fixed_text<1> DK_AKTIEF;
    double DK_DATUM;
    fixed_text<30> mail_address;
};

// "dbt_prm_random.txt" (key "DBTPRM"): one set of fee parameters.
struct fee_parameters_record {
    std::array<fixed_text<3>, grade_slots> DP_GRDE_;
    // Six tariffs (t = 0 to 5) for each grade slot g: DP_TRF[g][t].
    std::array<packed_array<float, tariffs>, grade_slots> DP_TRF;
    packed_array<float, tariffs> DP_DISC_;
    float DP_BGN_MND;
    float DP_PMNTE;
    float DP_FRKWN;
    double DP_REK_DTM;
    fixed_text<25> DP_LNG_BSK;
    fixed_text<5> DP_KRT_BSK; // a converted table is known by it
    float DP_RNT_PRS;
    float DP_RNT_MND;
    float DP_MAX_HEF;

    float tariff(std::size_t t, std::size_t grade_slot) const { return DP_TRF[grade_slot][t]; }
    void set_tariff(std::size_t t, std::size_t grade_slot, float v) { DP_TRF[grade_slot].set(t, v); }
};

// "dbt_xfr_random.txt" (key "DBTXFR"): one balance carried over for a debtor.
struct debtor_balance_transfer_record {
    fixed_text<5> transfer_debtor;
    std::array<char, 4> transfer_value;
    fixed_text<2> transfer_code;
    float transfer_balance;
};

// "kls_info_random.txt" (key "KLSINFO"): one class; only the conversion writes it.
struct class_info_record {
    fixed_text<3> KD_GRAAD;
    fixed_text<3> KD_KLAS;
    float KD_AKTIEF;
    float KD_NIE_AKT;
    fixed_text<30> KD_ONNIE;
    fixed_text<3> KD_POS_NR;
    fixed_text<1> KD_TAAL1;
    fixed_text<1> KD_TAAL2;
    fixed_text<1> KD_TAAL3;
};

// "kwt_dta_random.txt" (key "KWTDTA"): one receipt; only the conversion writes it.
struct receipt_record {
    fixed_text<5> DK_MST_NR;
    fixed_text<30> DK_ONT_VAN;
    fixed_text<10> DK_NOMMER;
    double DK_DATUM;
    float DK_BEDRAG;
    fixed_text<30> DK_BESK;
    fixed_text<1> DK_TKSC;
    fixed_text<5> DK_POS_NR;
    fixed_text<2> DK_BNK_NR;
};

// "dbt_acc_random.txt" (key "DBTACC"): one fee account of a debtor.
struct debtor_account_record {
    fixed_text<5> DA_MST_NR;
    std::int16_t DA_ACC_NR;
    double DA_BGN_BDG;
    double DA_BGN_DTM;
    double DA_ADD_DBT;
    double DA_ONTVANG;
    double DA_KRD_NTA;
    double DA_SUB_ONT;
    double DA_SUB_DTM;
    double DA_RNT_HEF;
    double DA_RNT_ONT;
    std::int16_t DA_BGN_MND;
    std::int16_t DA_P_MENTE;
    std::int16_t DA_FREKWNS;
    fixed_text<2> DA_BTL_TPE;
    packed_array<double, fee_months> DP_BGN_;
    packed_array<double, fee_months> DP_BET_;
    packed_array<double, fee_months> DP_ADD_;
    packed_array<double, fee_months> DP_SUB_;
    packed_array<double, fee_months> DP_R_H_;
    packed_array<double, fee_months> DP_R_O_;
    packed_array<double, fee_months> DP_KRD_;
};

// "dbt_trn_random.txt" (key "DBTTRN"): one transaction of a debtor's account.
struct debtor_transaction_record {
    fixed_text<5> DT_MST_NR;
    std::int16_t DT_ACC_NR;
    std::int16_t DT_PAY_NR;
    double DT_DATUM;
    fixed_text<1> DT_TIPE;
    double DT_BEDRAG;
    fixed_text<20> DT_DOKUMNT;
    fixed_text<30> DT_BESK;
    fixed_text<1> DT_TKSC;
    std::int16_t DT_BGN_MND;
    std::int16_t DT_MAANDE;
};

// "trn_dta_random.txt" (key "TRNDTA"): one entry of the fees cash book, its amount a double;
// the older 90-byte layout held the amount as a single.
template <typename Amount> struct ledger_transaction_layout {
    double TD_DATUM;
    fixed_text<5> TD_POS_NR;
    fixed_text<1> TD_TIPE;
    float TD_REK_NR;
    fixed_text<10> TD_KWIT_NR;
    std::int16_t TD_TJ_GEW;
    fixed_text<30> TD_BESK;
    Amount TD_BEDRAG;
    fixed_text<5> TD_DBT_KRD;
    fixed_text<10> TD_FAKTUUR;
    std::int16_t TD_TJ_CANC;
    double TD_ACT_DTE;
    fixed_text<1> TD_TKSC;
};
using ledger_transaction_record = ledger_transaction_layout<double>;
using ledger_transaction_record_90 = ledger_transaction_layout<float>;

// "oor_dta_random.txt" (key "OORDTA"): one transfer; only the conversion writes it.
struct transfer_record {
    fixed_text<5> OD_POS_1;
    fixed_text<5> OD_POS_2;
    float OD_REK_1;
    float OD_REK_2;
    double OD_DATUM;
    fixed_text<10> OD_DOK_NR;
    float OD_BEDRAG;
    fixed_text<30> OD_BESK;
};

#pragma pack(pop)

static_assert(sizeof(fees_code_record) == 36);
static_assert(sizeof(document_number_record) == 72);
static_assert(sizeof(ledger_item_record) == 420);
static_assert(sizeof(bank_account_record) == 1058);
static_assert(sizeof(bank_account_record_1056) == 1056);
static_assert(sizeof(debtor_record) == 1343);
static_assert(sizeof(fee_parameters_record) == 653);
static_assert(sizeof(debtor_balance_transfer_record) == 15);
static_assert(sizeof(class_info_record) == 50);
static_assert(sizeof(receipt_record) == 95);
static_assert(sizeof(debtor_account_record) == 815);
static_assert(sizeof(debtor_transaction_record) == 81);
static_assert(sizeof(ledger_transaction_record) == 94);
static_assert(sizeof(ledger_transaction_record_90) == 90);
static_assert(sizeof(transfer_record) == 70);

} // namespace tavro
