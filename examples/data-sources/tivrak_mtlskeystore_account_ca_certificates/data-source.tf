# The account CA certificates that sign client certificates now or will soon.
data "tivrak_mtlskeystore_account_ca_certificates" "example" {
  status = ["CURRENT", "QUALIFYING"]
}

output "ca_certificates" {
  value = data.tivrak_mtlskeystore_account_ca_certificates.example.certificates
}
