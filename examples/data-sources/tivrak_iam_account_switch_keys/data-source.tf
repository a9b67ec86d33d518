# The accounts your own API client may switch to whose name holds "Storefront".
data "tivrak_iam_account_switch_keys" "example" {
  filter = "Storefront"
}

output "account_switch_keys" {
  value = data.tivrak_iam_account_switch_keys.example.account_switch_keys
}
