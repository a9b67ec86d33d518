# Every client certificate of the account's keystore.
data "tivrak_mtlskeystore_client_certificates" "example" {}

output "client_certificates" {
  value = data.tivrak_mtlskeystore_client_certificates.example.certificates
}
