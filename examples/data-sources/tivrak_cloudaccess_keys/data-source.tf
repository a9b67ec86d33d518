# Every cloud access key of the account.
data "tivrak_cloudaccess_keys" "example" {}

output "access_keys" {
  value = data.tivrak_cloudaccess_keys.example.access_keys
}
