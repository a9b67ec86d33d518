data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# The users that account protection never acts on, kept in a client list of user IDs.
resource "tivrak_clientlist_list" "trusted_users" {
  name        = "Trusted users"
  type        = "USER_ID"
  contract_id = "ctr_1-ABCDE"
  group_id    = 12345
}

resource "tivrak_kelvor_user_allow_list" "example" {
  config_id       = data.tivrak_appsec_configuration.storefront.config_id
  user_allow_list = <<-EOT
    {"userAllowListId": "${tivrak_clientlist_list.trusted_users.list_id}"}
  EOT
}
