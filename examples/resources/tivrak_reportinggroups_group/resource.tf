resource "tivrak_reportinggroups_group" "example" {
  reporting_group_name = "Storefront traffic"

  access_group = {
    contract_id = "ctr_1-ABCDE"
    group_id    = "grp_12345"
  }

  contract = {
    contract_id = "ctr_1-ABCDE"
    cp_codes = [
      { cp_code_id = "cpc_123456" },
      { cp_code_id = "cpc_234567" },
    ]
  }
}
